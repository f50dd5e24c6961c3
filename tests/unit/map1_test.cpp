// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in picture map1, decoded here on its own: its runs, counts, extents and the words it
// must begin and end with, and that it is a map of closed coastlines that neither touch nor lie
// inside one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picture.h"

namespace {

constexpr int marker = -99;

struct Point {
    int x;
    int y;
    auto operator<=>(const Point&) const = default;
};

std::string text(Point p) {
    std::ostringstream out;
    out << '(' << p.x << ", " << p.y << ')';
    return out.str();
}

struct Step {
    int word; // index in the list
    bool line;
    int direction;
    int length;
    Point from;
    Point to;
};

struct ColourRun {
    int marker; // index of its colour marker
    int colour;
    Point pen; // where the pen stands at the marker
    std::vector<Step> steps;
    int last; // index of its last word
};

// A run of line steps with no move between them: one coastline, when the picture is right.
struct Stretch {
    int run; // 1-based
    std::vector<Step> steps;
};

Point heading(int direction) {
    switch (direction) {
    case 1: return {-1, 0};
    case 2: return {1, 0};
    case 4: return {0, -1};
    case 5: return {-1, -1};
    case 6: return {1, -1};
    case 8: return {0, 1};
    case 9: return {-1, 1};
    case 10: return {1, 1};
    default: return {0, 0};
    }
}

// Decodes a stroke list the way the renderer reads it, at magnification 1 from (0, 0).
std::vector<ColourRun> decode(const std::vector<int>& words) {
    std::vector<ColourRun> runs;
    Point pen{0, 0};
    const int count = static_cast<int>(words.size());
    for (int at = 0; at < count; ++at) {
        const int w = words[at];
        if (w == marker) {
            if (!runs.empty()) runs.back().last = at - 1;
            runs.push_back({at, at + 1 < count ? words[at + 1] : -1, pen, {}, count - 1});
            ++at;
            continue;
        }
        if (runs.empty()) runs.push_back({-1, -1, pen, {}, count - 1});
        const int d = w & 15;
        const int length = std::abs((w - d) >> 4);
        const Point h = heading(d);
        const Point to{pen.x + h.x * length, pen.y + h.y * length};
        runs.back().steps.push_back({at, w >= 0, d, length, pen, to});
        pen = to;
    }
    return runs;
}

std::vector<Stretch> stretches(const std::vector<ColourRun>& runs) {
    std::vector<Stretch> out;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        bool open = false;
        for (const Step& s : runs[r].steps) {
            if (!s.line) {
                open = false;
                continue;
            }
            if (!open) out.push_back({static_cast<int>(r) + 1, {}});
            open = true;
            out.back().steps.push_back(s);
        }
    }
    return out;
}

std::string describe(const Stretch& s) {
    return "run " + std::to_string(s.run) + ", line steps at words " + std::to_string(s.steps.front().word) +
           "-" + std::to_string(s.steps.back().word);
}

// A unit edge of the grid, named by its lower end and whether it runs along x.
using Edge = std::pair<Point, bool>;

std::vector<Edge> unit_edges(const Stretch& s) {
    std::vector<Edge> edges;
    for (const Step& step : s.steps) {
        const Point h = heading(step.direction);
        if (h == Point{0, 0}) continue;
        for (int k = 0; k < step.length; ++k) {
            const Point a{step.from.x + h.x * k, step.from.y + h.y * k};
            const Point b{a.x + h.x, a.y + h.y};
            edges.push_back({std::min(a, b), h.y == 0});
        }
    }
    return edges;
}

// Whether the unit cell with top-left corner c lies inside the closed curve made of `edges`
// (axis steps only): odd count of the curve's upright edges to its left in its row.
bool inside(Point c, const std::vector<Edge>& edges) {
    int crossings = 0;
    for (const auto& [p, along_x] : edges)
        if (!along_x && p.y == c.y && p.x <= c.x) ++crossings;
    return crossings % 2 == 1;
}

// Pairs of coastlines that share a point, and coastlines that lie inside another.
std::vector<std::string> clashes(const std::vector<Stretch>& coasts) {
    std::vector<std::string> found;
    std::map<Point, std::size_t> owner;
    std::vector<std::vector<Edge>> edges;
    for (std::size_t k = 0; k < coasts.size(); ++k) {
        edges.push_back(unit_edges(coasts[k]));
        std::set<Edge> seen;
        for (const Edge& e : edges.back())
            if (!seen.insert(e).second) found.push_back(describe(coasts[k]) + " draws an edge twice");
        for (const Step& step : coasts[k].steps) {
            const Point h = heading(step.direction);
            for (int u = 0; u <= step.length; ++u) {
                const Point p{step.from.x + h.x * u, step.from.y + h.y * u};
                const auto [it, fresh] = owner.emplace(p, k);
                if (!fresh && it->second != k)
                    found.push_back(describe(coasts[it->second]) + " and " + describe(coasts[k]) +
                                    " meet at " + text(p));
            }
        }
    }
    for (std::size_t a = 0; a < coasts.size(); ++a) {
        if (edges[a].empty()) continue;
        // The cells on both sides of the first edge: inside another coast only if the coast is.
        const auto [p, along_x] = edges[a].front();
        const Point side = along_x ? Point{p.x, p.y - 1} : Point{p.x - 1, p.y};
        for (std::size_t b = 0; b < coasts.size(); ++b)
            if (a != b && (inside(p, edges[b]) || inside(side, edges[b])))
                found.push_back(describe(coasts[a]) + " lies inside " + describe(coasts[b]));
    }
    return found;
}

std::vector<int> map1_words_list() {
    return std::vector<int>(std::begin(map1), std::end(map1));
}

std::string join(const std::vector<int>& values) {
    std::ostringstream out;
    for (std::size_t k = 0; k < values.size(); ++k)
        out << (k ? " " : "") << values[k];
    return out.str();
}

std::string range(const std::vector<int>& values) {
    if (values.empty()) return "none";
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return std::to_string(*lo) + ".." + std::to_string(*hi);
}

struct Decoded {
    std::vector<int> words;
    std::vector<ColourRun> runs;
    std::vector<Step> steps;
};

Decoded decoded_map1() {
    Decoded d{map1_words_list(), {}, {}};
    d.runs = decode(d.words);
    for (const ColourRun& r : d.runs)
        d.steps.insert(d.steps.end(), r.steps.begin(), r.steps.end());
    return d;
}

std::string count_by_heading(const Decoded& d, bool line) {
    std::vector<int> counts;
    for (int direction : {1, 2, 4, 8})
        counts.push_back(static_cast<int>(std::count_if(d.steps.begin(), d.steps.end(), [&](const Step& s) {
            return s.line == line && s.direction == direction;
        })));
    return join(counts);
}

struct Figure {
    const char* name;
    const char* expected;
    std::string (*found)(const Decoded&);
};

const Figure figures[] = {
    {"words", "979", [](const Decoded& d) { return std::to_string(d.words.size()); }},
    {"colour runs", "17", [](const Decoded& d) { return std::to_string(d.runs.size()); }},
    {"line steps", "854",
     [](const Decoded& d) {
         return std::to_string(
             std::count_if(d.steps.begin(), d.steps.end(), [](const Step& s) { return s.line; }));
     }},
    {"move steps", "91",
     [](const Decoded& d) {
         return std::to_string(
             std::count_if(d.steps.begin(), d.steps.end(), [](const Step& s) { return !s.line; }));
     }},
    {"first 24 words", "-99 15 18 24 34 24 34 24 18 20 18 20 18 24 18 24 17 24 17 40 18 24 17 40",
     [](const Decoded& d) {
         return join({d.words.begin(), d.words.begin() + 24});
     }},
    {"last 12 words", "20 18 20 17 24 17 24 -44 20 17 24 18",
     [](const Decoded& d) {
         return join({d.words.end() - 12, d.words.end()});
     }},
    {"words 204 and 205", "29 14",
     [](const Decoded& d) {
         return join({d.words[204], d.words[205]});
     }},
    {"steps that leave the pen where it is, at words", "204 205",
     [](const Decoded& d) {
         std::vector<int> at;
         for (const Step& s : d.steps)
             if (heading(s.direction) == Point{0, 0}) at.push_back(s.word);
         return join(at);
     }},
    {"diagonal steps", "0",
     [](const Decoded& d) {
         return std::to_string(std::count_if(d.steps.begin(), d.steps.end(), [](const Step& s) {
             const Point h = heading(s.direction);
             return h.x != 0 && h.y != 0;
         }));
     }},
    {"line steps left, right, up, down", "217 209 214 212",
     [](const Decoded& d) { return count_by_heading(d, true); }},
    {"move steps left, right, up, down", "28 21 16 26",
     [](const Decoded& d) { return count_by_heading(d, false); }},
    {"line steps of length 0, 1, ... 8", "1 642 136 52 14 3 2 2 2",
     [](const Decoded& d) {
         std::vector<int> counts(9, 0);
         for (const Step& s : d.steps)
             if (s.line) ++counts[std::min(s.length, 8)];
         return join(counts);
     }},
    {"longest line step", "8",
     [](const Decoded& d) {
         int longest = 0;
         for (const Step& s : d.steps)
             if (s.line) longest = std::max(longest, s.length);
         return std::to_string(longest);
     }},
    {"move step lengths", "1..58",
     [](const Decoded& d) {
         std::vector<int> lengths;
         for (const Step& s : d.steps)
             if (!s.line) lengths.push_back(s.length);
         return range(lengths);
     }},
    {"colour words outside 0..15", "",
     [](const Decoded& d) {
         std::vector<int> bad;
         for (const ColourRun& r : d.runs)
             if (r.colour < 0 || r.colour > 15) bad.push_back(r.colour);
         return join(bad);
     }},
    {"pen x over the whole picture", "-33..37",
     [](const Decoded& d) {
         std::vector<int> xs{0};
         for (const Step& s : d.steps)
             xs.push_back(s.to.x);
         return range(xs);
     }},
    {"pen y over the whole picture", "-16..94",
     [](const Decoded& d) {
         std::vector<int> ys{0};
         for (const Step& s : d.steps)
             ys.push_back(s.to.y);
         return range(ys);
     }},
    {"end point", "(6, -15)", [](const Decoded& d) { return text(d.steps.back().to); }},
};

TEST(Map1, DecodesToItsRunsCountsAndExtents) {
    const Decoded d = decoded_map1();
    ASSERT_EQ(std::size(map1), 979u) << "words";
    for (const Figure& f : figures)
        EXPECT_EQ(f.found(d), f.expected) << f.name;

    struct RunRow {
        int marker, colour, lines, moves, last;
        Point pen;
        int x0, x1, y0, y1; // extents of the lines drawn
    };
    const RunRow table[] = {
        {0, 15, 149, 2, 152, {0, 0}, -10, 20, 0, 41},       {153, 1, 29, 2, 185, {5, 33}, -5, 2, 36, 46},
        {186, 2, 38, 12, 237, {-5, 36}, -4, 22, 26, 39},    {238, 14, 22, 2, 263, {20, 36}, 21, 31, 42, 53},
        {264, 3, 50, 4, 319, {21, 42}, 4, 19, 41, 56},      {320, 4, 40, 2, 363, {5, 46}, 21, 27, 48, 60},
        {364, 5, 18, 5, 388, {21, 48}, 27, 34, 57, 62},     {389, 6, 166, 3, 559, {28, 60}, 4, 37, 59, 91},
        {560, 7, 26, 3, 590, {17, 62}, 13, 19, 52, 66},     {591, 9, 35, 3, 630, {15, 65}, 7, 15, 53, 67},
        {631, 10, 24, 1, 657, {8, 57}, 4, 13, 46, 56},      {658, 11, 26, 5, 690, {8, 55}, -12, 2, 43, 49},
        {691, 12, 103, 11, 806, {-10, 48}, -33, 0, 49, 80}, {807, 6, 4, 2, 814, {-33, 73}, 9, 10, 78, 79},
        {815, 13, 80, 18, 914, {9, 78}, -14, 7, 82, 94},    {915, 6, 12, 4, 932, {-13, 93}, 20, 29, 55, 93},
        {933, 15, 32, 12, 978, {21, 56}, -1, 8, -16, -2},
    };
    ASSERT_EQ(d.runs.size(), std::size(table)) << "colour runs";
    for (std::size_t k = 0; k < std::size(table); ++k) {
        const RunRow& want = table[k];
        const ColourRun& run = d.runs[k];
        const std::string name = "run " + std::to_string(k + 1) + ": ";
        std::vector<int> xs, ys;
        int lines = 0;
        for (const Step& s : run.steps) {
            if (!s.line) continue;
            ++lines;
            xs.insert(xs.end(), {s.from.x, s.to.x});
            ys.insert(ys.end(), {s.from.y, s.to.y});
        }
        EXPECT_EQ(run.marker, want.marker) << name << "word of its colour marker";
        EXPECT_EQ(run.colour, want.colour) << name << "colour";
        EXPECT_EQ(lines, want.lines) << name << "line steps";
        EXPECT_EQ(static_cast<int>(run.steps.size()) - lines, want.moves) << name << "move steps";
        EXPECT_EQ(run.last, want.last) << name << "last word";
        EXPECT_EQ(text(run.pen), text(want.pen)) << name << "pen at the marker";
        EXPECT_EQ(range(xs), std::to_string(want.x0) + ".." + std::to_string(want.x1))
            << name << "lines drawn within x";
        EXPECT_EQ(range(ys), std::to_string(want.y0) + ".." + std::to_string(want.y1))
            << name << "lines drawn within y";
    }
}

// Every run of line steps between two moves, or between a move or marker and the end of its
// colour run, is one coastline and ends where it began. None is left open, not even the two whose
// words are fixed in part: the coast the picture starts with (its first 22 line steps) and the
// islet drawn by the seven line steps before the last move both close; the pen-still words 204
// and 205 move nothing.
TEST(Map1Coastlines, EveryStretchOfLineStepsEndsWhereItBegan) {
    const std::vector<Stretch> coasts = stretches(decoded_map1().runs);
    ASSERT_FALSE(coasts.empty());
    for (const Stretch& s : coasts)
        EXPECT_EQ(text(s.steps.back().to), text(s.steps.front().from)) << describe(s) << " is not closed";
}

// No two coastlines share a point (so islands neither overlap, cross nor touch), no coastline
// draws an edge twice, and none lies inside another: the map has no lakes and no islands in them.
TEST(Map1Coastlines, CoastlinesNeitherMeetNorLieInsideOneAnother) {
    const std::vector<std::string> found = clashes(stretches(decoded_map1().runs));
    std::string all;
    for (const std::string& f : found)
        all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << found.size() << " clashes:" << all;
}

// The clash check itself, on small pictures with the faults it is there to find.
TEST(Map1Coastlines, ClashCheckFindsTouchingCrossingAndNestedCoasts) {
    auto line = [](int length, int direction) { return 16 * length + direction; };
    auto move = [](int length, int direction) { return direction - 16 * length; };
    auto square = [&](int side) {
        return std::vector<int>{line(side, 2), line(side, 8), line(side, 1), line(side, 4)};
    };
    // A square of side 4 from (0, 0), then one of side 2 from (dx, dy).
    auto clashes_of = [&](int dx, int dy) {
        std::vector<int> words{marker, 15};
        for (int w : square(4))
            words.push_back(w);
        words.push_back(move(dx, 2));
        words.push_back(move(dy, 8));
        for (int w : square(2))
            words.push_back(w);
        return clashes(stretches(decode(words)));
    };
    struct Case {
        const char* what;
        int dx, dy;
        bool clash;
    };
    const Case cases[] = {
        {"apart", 6, 1, false},
        {"corner to corner", 4, 4, true},
        {"crossing", 3, 1, true},
        {"one inside the other", 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!clashes_of(c.dx, c.dy).empty(), c.clash) << c.what;
}

} // namespace
