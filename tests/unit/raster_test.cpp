// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/font8x8.h"
#include "pixel_rule.h"

namespace platform {
namespace {

using i64 = std::int64_t;
__extension__ typedef __int128 Wide;

// Not a colour index, so any pixel a routine writes stands out from the untouched ones.
constexpr std::uint8_t kSentinel = 0xA5;
constexpr std::uint8_t kInk = 9;
constexpr Rect kViewport{0, 0, 630, 349};

std::unique_ptr<Page> filled_page(std::uint8_t value) {
    auto page = std::make_unique<Page>();
    page->pixels.fill(value);
    return page;
}

struct Point {
    i64 x;
    i64 y;
    bool operator==(const Point&) const = default;
};

std::string describe(const Rect& clip) {
    return "clip (" + std::to_string(clip.left) + "," + std::to_string(clip.top) + ")-(" +
           std::to_string(clip.right) + "," + std::to_string(clip.bottom) + ")";
}

using test_support::same_pixels;

// --- The reference line -------------------------------------------------------------------------
// The canonical pixel at major step t, straight from the definition: the major axis is the one
// with the larger delta (x on a tie), and the minor coordinate is floor(exact + 1/2), computed
// in 128 bits.

i64 floor_div(Wide num, Wide den) {
    Wide q = num / den;
    if (num % den != 0 && (num < 0) != (den < 0)) --q;
    return static_cast<i64>(q);
}

struct Line {
    i64 x0, y0, x1, y1;

    i64 dx() const { return x1 - x0; }
    i64 dy() const { return y1 - y0; }
    bool x_major() const { return std::abs(dx()) >= std::abs(dy()); }
    i64 steps() const { return std::max(std::abs(dx()), std::abs(dy())); }

    Point at(i64 t) const {
        const i64 n = steps();
        if (n == 0) return {x0, y0};
        if (x_major()) return {x0 + (dx() > 0 ? t : -t), y0 + floor_div(Wide{2} * dy() * t + n, Wide{2} * n)};
        return {x0 + floor_div(Wide{2} * dx() * t + n, Wide{2} * n), y0 + (dy() > 0 ? t : -t)};
    }
};

bool inside(const Rect& clip, Point p) {
    return p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom;
}

// Every pixel of the unclipped line that lies in `clip`. Short lines are walked step by step;
// for long ones only the steps whose major coordinate is one of the clip's columns (or rows) are
// visited, as no other step can land inside.
std::vector<Point> reference_pixels(const Line& line, const Rect& clip) {
    std::vector<Point> kept;
    const i64 n = line.steps();
    auto keep = [&](i64 t) {
        const Point p = line.at(t);
        if (inside(clip, p)) kept.push_back(p);
    };
    if (n <= 4096) {
        for (i64 t = 0; t <= n; ++t)
            keep(t);
        return kept;
    }
    const bool xm = line.x_major();
    const i64 start = xm ? line.x0 : line.y0;
    const i64 dir = (xm ? line.dx() : line.dy()) > 0 ? 1 : -1;
    const i64 lo = xm ? clip.left : clip.top;
    const i64 hi = xm ? clip.right : clip.bottom;
    for (i64 v = lo; v <= hi; ++v) {
        const i64 t = (v - start) * dir;
        if (t >= 0 && t <= n) keep(t);
    }
    return kept;
}

// Draws the line on a sentinel page and checks that exactly the reference pixels changed, to
// the line's colour: nothing else anywhere on the page, inside the clip or out.
::testing::AssertionResult draws_reference(const Line& line, const Rect& clip, const Page& blank, Page& page,
                                           std::size_t* lit = nullptr) {
    page = blank;
    draw_line(page, clip, static_cast<int>(line.x0), static_cast<int>(line.y0), static_cast<int>(line.x1),
              static_cast<int>(line.y1), kInk);
    const std::vector<Point> expected = reference_pixels(line, clip);
    if (lit) *lit = expected.size();
    auto failure = [&] {
        return ::testing::AssertionFailure() << "line (" << line.x0 << "," << line.y0 << ")-(" << line.x1
                                             << "," << line.y1 << ") " << describe(clip) << ": ";
    };
    for (const Point p : expected) {
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        if (page.get(x, y) != kInk) return failure() << "pixel (" << x << "," << y << ") not drawn";
        page.set(x, y, blank.get(x, y));
    }
    if (page.pixels != blank.pixels)
        return failure() << "extra pixels, " << same_pixels(page, blank).message();
    return ::testing::AssertionSuccess();
}

int clamp_int(i64 v) {
    return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX));
}

// --- One-pixel lines ----------------------------------------------------------------------------

struct HandLine {
    const char* name;
    Rect clip;
    int x0, y0, x1, y1;
    std::vector<Point> pixels;
};

TEST(RasterLine, HandCases) {
    const Rect small{0, 0, 9, 9};
    const std::vector<HandLine> cases = {
        {"point", kViewport, 5, 5, 5, 5, {{5, 5}}},
        {"horizontal", kViewport, 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {"horizontal reversed", kViewport, 6, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {"vertical", kViewport, 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {"diagonal", kViewport, 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"anti-diagonal", kViewport, 4, 1, 1, 4, {{4, 1}, {3, 2}, {2, 3}, {1, 4}}},
        {"thirds", kViewport, 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        // Exact halves round towards the larger coordinate, whichever end the line starts from.
        {"half rising", kViewport, 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"half rising reversed", kViewport, 4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"half falling", kViewport, 0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"half steep", kViewport, 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"half steep leftwards", kViewport, 1, 0, 0, 4, {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
        {"cut at both sides",
         small,
         -5,
         2,
         15,
         2,
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
        {"cut at top and bottom",
         small,
         7,
         -100,
         7,
         100,
         {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {"ends on clip corners",
         small,
         0,
         0,
         9,
         9,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        {"ends on clip edges",
         small,
         9,
         3,
         0,
         6,
         {{9, 3}, {8, 3}, {7, 4}, {6, 4}, {5, 4}, {4, 5}, {3, 5}, {2, 5}, {1, 6}, {0, 6}}},
        {"enters through a corner", small, -3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {"wholly outside", small, 20, 20, 30, 25, {}},
        {"row just below", small, -5, 10, 15, 10, {}},
        {"misses the corner", small, -10, 5, 5, -10, {}},
        {"grazes the corner", small, -10, 10, 10, -10, {{0, 0}}},
        {"one-pixel clip on the line", {3, 3, 3, 3}, 0, 0, 6, 5, {{3, 3}}},
        {"one-pixel clip beside it", {3, 2, 3, 2}, 0, 0, 6, 5, {}},
        {"right page edge", kWholePage, 639, 349, 700, 349, {{639, 349}}},
    };
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>();
    for (const HandLine& c : cases) {
        *page = *blank;
        draw_line(*page, c.clip, c.x0, c.y0, c.x1, c.y1, kInk);
        auto expected = std::make_unique<Page>(*blank);
        for (const Point p : c.pixels)
            expected->set(static_cast<int>(p.x), static_cast<int>(p.y), kInk);
        EXPECT_TRUE(same_pixels(*page, *expected)) << c.name;
    }
}

TEST(RasterLine, LongLinesLightOnlyTheirVisiblePart) {
    // Lines 2^24 pixels long crossing the viewport: a walk along the whole length would take
    // minutes for these; the benchmarks measure the cost, this checks what is lit.
    auto page = std::make_unique<Page>();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> slope(-1 << 23, 1 << 23);
    for (int i = 0; i < 1000; ++i) {
        const int rise = slope(rng);
        page->pixels.fill(0);
        draw_line(*page, kViewport, 315 - (1 << 23), 175 - rise, 315 + (1 << 23), 175 + rise, kInk);
        int lit = 0;
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x)
                if (page->get(x, y) == kInk) {
                    ++lit;
                    ASSERT_TRUE(kViewport.contains(x, y));
                }
        // The line is x-major, so it lights at most one pixel per column of the viewport.
        EXPECT_LE(lit, kViewport.right - kViewport.left + 1);
        EXPECT_GE(lit, 1) << "it passes through the centre";
    }
}

TEST(RasterLine, MatchesReferenceAndStaysInsideClip) {
    const std::vector<Rect> clips = {
        kViewport,          kWholePage,         {100, 50, 140, 60},   {5, 5, 5, 5},   {0, 0, 0, 349},
        {0, 349, 639, 349}, {639, 0, 639, 349}, {320, 175, 321, 176}, {0, 0, 1, 349},
    };
    std::mt19937_64 rng(20240611);
    auto uniform = [&](i64 lo, i64 hi) { return std::uniform_int_distribution<i64>(lo, hi)(rng); };
    struct Range {
        const char* name;
        i64 reach;
    };
    const std::vector<Range> ranges = {
        {"near", 60}, {"16-bit", 32768}, {"sums of 16-bit", 65536}, {"int", i64{1} << 32}};

    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>();
    for (const Rect& clip : clips) {
        for (const Range& range : ranges) {
            std::size_t crossing = 0;
            const int count = 1000;
            for (int i = 0; i < count; ++i) {
                Line line{};
                // Every other line has free end points; the rest pass through a pixel of the
                // clip, with their ends whole multiples of one offset away from it on either side
                // (that pixel is then exactly on the line), so each of those has something to clip.
                if (i % 2 == 0) {
                    const i64 cx = (clip.left + clip.right) / 2;
                    const i64 cy = (clip.top + clip.bottom) / 2;
                    line = {clamp_int(cx + uniform(-range.reach, range.reach)),
                            clamp_int(cy + uniform(-range.reach, range.reach)),
                            clamp_int(cx + uniform(-range.reach, range.reach)),
                            clamp_int(cy + uniform(-range.reach, range.reach))};
                } else {
                    const i64 px = uniform(clip.left, clip.right);
                    const i64 py = uniform(clip.top, clip.bottom);
                    const i64 before = uniform(1, 4);
                    const i64 after = uniform(1, 4);
                    const i64 reach =
                        std::min<i64>(range.reach, INT_MAX - kPageWidth) / std::max(before, after);
                    const i64 ox = uniform(-reach, reach);
                    const i64 oy = uniform(-reach, reach);
                    line = {px - before * ox, py - before * oy, px + after * ox, py + after * oy};
                }
                std::size_t lit = 0;
                ASSERT_TRUE(draws_reference(line, clip, *blank, *page, &lit)) << range.name;
                if (lit > 0) ++crossing;
            }
            // The check is only as good as the share of lines that reach the clip at all.
            EXPECT_GE(crossing, static_cast<std::size_t>(count / 2)) << range.name << " " << describe(clip);
        }
    }
}

TEST(RasterLine, IntExtremes) {
    const std::vector<int> values = {INT_MIN, INT_MIN + 1, -32769, -1,          0,      1,
                                     349,     630,         32767,  INT_MAX - 1, INT_MAX};
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>();
    for (const int x0 : values)
        for (const int y0 : values)
            for (const int x1 : values)
                for (const int y1 : values)
                    ASSERT_TRUE(draws_reference({x0, y0, x1, y1}, kViewport, *blank, *page));

    // The full diagonal crosses the page exactly on x == y.
    *page = *blank;
    draw_line(*page, kWholePage, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
    auto expected = std::make_unique<Page>(*blank);
    for (int i = 0; i < kPageHeight; ++i)
        expected->set(i, i, kInk);
    EXPECT_TRUE(same_pixels(*page, *expected));
}

// --- Thick lines --------------------------------------------------------------------------------

struct ThickCase {
    const char* name;
    int x0, y0, x1, y1;
    bool copies_beside; // copies moved left and right (else up and down)
};

TEST(RasterThickLine, LineWithTwoCopiesAcrossItsMajorAxis) {
    const std::vector<ThickCase> cases = {
        {"point", 50, 50, 50, 50, false},
        {"horizontal", 10, 20, 60, 20, false},
        {"vertical", 30, 10, 30, 80, true},
        {"shallow", 10, 10, 90, 40, false},
        {"steep", 10, 10, 40, 90, true},
        {"diagonal", 10, 60, 60, 10, false},
        {"one step taller than wide", 10, 10, 20, 21, true},
        {"through the clip edge", -20, 100, 700, 340, false},
    };
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>();
    for (const ThickCase& c : cases) {
        *page = *blank;
        draw_thick_line(*page, kViewport, c.x0, c.y0, c.x1, c.y1, kInk);
        auto expected = std::make_unique<Page>(*blank);
        for (const int shift : {-1, 0, 1}) {
            const int sx = c.copies_beside ? shift : 0;
            const int sy = c.copies_beside ? 0 : shift;
            for (const Point p : reference_pixels({c.x0 + sx, c.y0 + sy, c.x1 + sx, c.y1 + sy}, kViewport))
                expected->set(static_cast<int>(p.x), static_cast<int>(p.y), kInk);
        }
        EXPECT_TRUE(same_pixels(*page, *expected)) << c.name;
    }
}

TEST(RasterThickLine, CopiesAtIntExtremes) {
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>(*blank);
    // Copies of lines along the very edges of the int range fall outside it: nothing to draw.
    draw_thick_line(*page, kViewport, INT_MIN, INT_MIN, INT_MAX, INT_MIN, kInk);
    draw_thick_line(*page, kViewport, INT_MIN, INT_MAX, INT_MAX, INT_MAX, kInk);
    draw_thick_line(*page, kViewport, INT_MIN, INT_MIN, INT_MIN, INT_MAX, kInk);
    draw_thick_line(*page, kViewport, INT_MAX, INT_MIN, INT_MAX, INT_MAX, kInk);
    EXPECT_TRUE(same_pixels(*page, *blank));

    // Along row 0 and column 630 only the copies inside the viewport show.
    draw_thick_line(*page, kViewport, INT_MIN, 0, INT_MAX, 0, kInk);
    draw_thick_line(*page, kViewport, 630, INT_MIN, 630, INT_MAX, kInk);
    auto expected = std::make_unique<Page>(*blank);
    for (int x = 0; x <= 630; ++x) {
        expected->set(x, 0, kInk);
        expected->set(x, 1, kInk);
    }
    for (int y = 0; y < kPageHeight; ++y) {
        expected->set(629, y, kInk);
        expected->set(630, y, kInk);
    }
    EXPECT_TRUE(same_pixels(*page, *expected));
}

// The frame of the help box: a rectangle (100,100)-(250,195) of lines three pixels thick, drawn
// top, right, bottom, left as the original graphics layer did, on a black page.
class RasterHelpBoxFrame : public ::testing::Test {
  protected:
    static constexpr std::uint8_t kYellow = 14;
    static constexpr std::uint8_t kBrown = 6;

    void SetUp() override {
        draw_thick_line(*page, kViewport, 100, 100, 250, 100, kYellow);
        draw_thick_line(*page, kViewport, 250, 100, 250, 195, kYellow);
        draw_thick_line(*page, kViewport, 250, 195, 100, 195, kYellow);
        draw_thick_line(*page, kViewport, 100, 195, 100, 100, kYellow);
    }

    static std::unique_ptr<Page> expected_frame() {
        auto expected = std::make_unique<Page>();
        for (int x = 100; x <= 250; ++x)
            for (const int y : {99, 100, 101, 194, 195, 196})
                expected->set(x, y, kYellow);
        for (int y = 100; y <= 195; ++y)
            for (const int x : {99, 100, 101, 249, 250, 251})
                expected->set(x, y, kYellow);
        return expected;
    }

    std::unique_ptr<Page> page = std::make_unique<Page>();
};

TEST_F(RasterHelpBoxFrame, CoversThreeRowsAndColumnsButNotTheCorners) {
    EXPECT_TRUE(same_pixels(*page, *expected_frame()));
    const std::pair<int, int> corners[] = {{99, 99}, {251, 99}, {99, 196}, {251, 196}};
    for (const auto& [x, y] : corners)
        EXPECT_EQ(page->get(x, y), 0);
}

// --- Flood fill ---------------------------------------------------------------------------------

TEST_F(RasterHelpBoxFrame, FloodFillCoversExactlyTheInside) {
    flood_fill(*page, kViewport, 110, 110, kYellow, kBrown);
    auto expected = expected_frame();
    for (int y = 102; y <= 193; ++y)
        for (int x = 102; x <= 248; ++x)
            expected->set(x, y, kBrown);
    EXPECT_TRUE(same_pixels(*page, *expected));
}

TEST_F(RasterHelpBoxFrame, FloodFillFromOutsideFillsAroundIt) {
    flood_fill(*page, kViewport, 5, 5, kYellow, kBrown);
    auto expected = expected_frame();
    for (int y = 0; y <= 349; ++y)
        for (int x = 0; x <= 630; ++x)
            if (expected->get(x, y) != kYellow && !(x >= 102 && x <= 248 && y >= 102 && y <= 193))
                expected->set(x, y, kBrown);
    EXPECT_TRUE(same_pixels(*page, *expected));
}

// Reference: breadth-first search over single pixels.
std::unique_ptr<Page> reference_fill(const Page& start, const Rect& clip, int x, int y, std::uint8_t border,
                                     std::uint8_t fill) {
    auto page = std::make_unique<Page>(start);
    if (!clip.contains(x, y) || start.get(x, y) == border) return page;
    std::vector<bool> seen(static_cast<std::size_t>(kPageWidth) * kPageHeight);
    std::deque<std::pair<int, int>> queue{{x, y}};
    seen[static_cast<std::size_t>(y * kPageWidth + x)] = true;
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        page->set(px, py, fill);
        const std::pair<int, int> neighbours[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : neighbours) {
            if (!clip.contains(nx, ny) || start.get(nx, ny) == border) continue;
            const auto i = static_cast<std::size_t>(ny * kPageWidth + nx);
            if (seen[i]) continue;
            seen[i] = true;
            queue.push_back({nx, ny});
        }
    }
    return page;
}

TEST(RasterFlood, MatchesReferenceOnRandomPatterns) {
    // Scattered border pixels among other colours, the fill colour among them, so that the
    // regions are ragged and the fill has to pass over pixels that already have its colour.
    const std::uint8_t border = 14;
    const std::uint8_t fill = 6;
    const std::vector<Rect> clips = {kViewport, {40, 30, 200, 120}, {300, 200, 300, 260}, {0, 0, 639, 0}};
    std::mt19937 rng(99);
    auto page = std::make_unique<Page>();
    for (const Rect& clip : clips) {
        for (const int density : {20, 35, 45, 55}) {
            const std::uint8_t others[] = {0, fill, fill, fill, 1, 2, 3, 15};
            for (auto& p : page->pixels)
                p = static_cast<int>(rng() % 100) < density ? border : others[rng() % 8];
            const int x = std::uniform_int_distribution<int>(clip.left, clip.right)(rng);
            const int y = std::uniform_int_distribution<int>(clip.top, clip.bottom)(rng);
            auto expected = reference_fill(*page, clip, x, y, border, fill);
            flood_fill(*page, clip, x, y, border, fill);
            EXPECT_TRUE(same_pixels(*page, *expected)) << describe(clip) << " density " << density;
        }
    }
}

TEST(RasterFlood, SerpentineCorridor) {
    // Walls hang alternately from the top and stand on the bottom of a box, so the fill has to
    // run down one corridor and up the next, back over rows it has already scanned.
    auto page = std::make_unique<Page>();
    const std::uint8_t wall = 4;
    draw_line(*page, kViewport, 10, 10, 310, 10, wall);
    draw_line(*page, kViewport, 310, 10, 310, 110, wall);
    draw_line(*page, kViewport, 310, 110, 10, 110, wall);
    draw_line(*page, kViewport, 10, 110, 10, 10, wall);
    for (int x = 20; x < 310; x += 10) {
        if (x % 20 == 0)
            draw_line(*page, kViewport, x, 10, x, 100, wall);
        else
            draw_line(*page, kViewport, x, 20, x, 110, wall);
    }
    auto expected = reference_fill(*page, kViewport, 15, 50, wall, 3);
    flood_fill(*page, kViewport, 15, 50, wall, 3);
    EXPECT_TRUE(same_pixels(*page, *expected));
    EXPECT_EQ(page->get(305, 50), 3); // the far end, reached only through every corridor
    EXPECT_EQ(page->get(5, 5), 0);
}

TEST(RasterFlood, LeaksThroughAGapButNotThroughADiagonal) {
    const Rect clip{20, 20, 80, 60};
    const std::uint8_t wall = 14;

    // A box with one pixel missing: the fill runs out and covers the whole clip but the wall.
    auto page = filled_page(kSentinel);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (clip.contains(x, y)) page->set(x, y, 0);
    draw_line(*page, kViewport, 30, 30, 50, 30, wall);
    draw_line(*page, kViewport, 50, 30, 50, 45, wall);
    draw_line(*page, kViewport, 50, 45, 30, 45, wall);
    draw_line(*page, kViewport, 30, 45, 30, 30, wall);
    page->set(40, 30, 0);
    auto expected = std::make_unique<Page>(*page);
    for (int y = clip.top; y <= clip.bottom; ++y)
        for (int x = clip.left; x <= clip.right; ++x)
            if (expected->get(x, y) != wall) expected->set(x, y, 6);
    flood_fill(*page, clip, 40, 40, wall, 6);
    EXPECT_TRUE(same_pixels(*page, *expected));

    // A diamond of 45-degree sides touches only at corners, yet holds a 4-connected fill.
    auto diamond = std::make_unique<Page>();
    draw_line(*diamond, kViewport, 140, 20, 160, 40, wall);
    draw_line(*diamond, kViewport, 160, 40, 140, 60, wall);
    draw_line(*diamond, kViewport, 140, 60, 120, 40, wall);
    draw_line(*diamond, kViewport, 120, 40, 140, 20, wall);
    flood_fill(*diamond, kViewport, 140, 40, wall, 6);
    for (int y = 10; y <= 70; ++y) {
        for (int x = 110; x <= 170; ++x) {
            const int distance = std::abs(x - 140) + std::abs(y - 40);
            const int want = distance < 20 ? 6 : distance == 20 ? wall : 0;
            ASSERT_EQ(diamond->get(x, y), want) << x << "," << y;
        }
    }
}

TEST(RasterFlood, DoesNothingFromBorderOrOutsideClip) {
    struct Seed {
        const char* name;
        Rect clip;
        int x, y;
    };
    const std::vector<Seed> seeds = {
        {"on the border colour", kViewport, 100, 100}, {"right of the viewport", kViewport, 635, 10},
        {"left of a clip", {50, 50, 90, 90}, 49, 60},  {"below a clip", {50, 50, 90, 90}, 60, 91},
        {"empty clip", {50, 50, 40, 90}, 45, 60},
    };
    auto page = std::make_unique<Page>();
    draw_line(*page, kViewport, 0, 100, 639, 100, 14);
    const auto before = std::make_unique<Page>(*page);
    for (const Seed& s : seeds) {
        flood_fill(*page, s.clip, s.x, s.y, 14, 6);
        EXPECT_TRUE(same_pixels(*page, *before)) << s.name;
    }
}

TEST(RasterFlood, FillColourAlreadyInsideTheRegion) {
    // The region holds stripes of the fill colour and is partly that colour already; the fill
    // must still cover all of it and stop.
    auto page = std::make_unique<Page>();
    const Rect box{10, 10, 120, 80};
    draw_line(*page, kViewport, box.left, box.top, box.right, box.top, 14);
    draw_line(*page, kViewport, box.right, box.top, box.right, box.bottom, 14);
    draw_line(*page, kViewport, box.right, box.bottom, box.left, box.bottom, 14);
    draw_line(*page, kViewport, box.left, box.bottom, box.left, box.top, 14);
    for (int x = 12; x < 120; x += 3)
        draw_line(*page, kViewport, x, 11, x, 79, 6);
    for (int y = 15; y < 80; y += 7)
        draw_line(*page, kViewport, 11, y, 119, y, 2);

    for (const std::uint8_t fill : {std::uint8_t{6}, std::uint8_t{2}}) {
        flood_fill(*page, kViewport, 11, 11, 14, fill);
        for (int y = 11; y <= 79; ++y)
            for (int x = 11; x <= 119; ++x)
                ASSERT_EQ(page->get(x, y), fill) << x << "," << y;
        EXPECT_EQ(page->get(9, 9), 0);
        EXPECT_EQ(page->get(121, 81), 0);
    }

    // Filling with the border colour itself turns the whole region into border.
    flood_fill(*page, kViewport, 50, 50, 14, 14);
    for (int y = 10; y <= 80; ++y)
        for (int x = 10; x <= 120; ++x)
            ASSERT_EQ(page->get(x, y), 14) << x << "," << y;
}

TEST(RasterFlood, StopsAtTheClip) {
    // A wall splits the clip in two; the halves join only below the clip, which the fill must
    // not use.
    auto page = filled_page(kSentinel);
    const Rect clip{10, 10, 100, 100};
    for (int y = 0; y <= 120; ++y)
        for (int x = 0; x <= 120; ++x)
            page->set(x, y, 1);
    draw_line(*page, kWholePage, 50, 0, 50, 100, 14);
    flood_fill(*page, clip, 20, 50, 14, 6);
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const bool left_half = clip.contains(x, y) && x < 50;
            const std::uint8_t want = left_half              ? 6
                                      : x == 50 && y <= 100  ? 14
                                      : x <= 120 && y <= 120 ? 1
                                                             : kSentinel;
            ASSERT_EQ(page->get(x, y), want) << x << "," << y;
        }
    }
}

// --- Text ---------------------------------------------------------------------------------------

// Where each set glyph bit should land, from the font table directly.
std::unique_ptr<Page> reference_text(const Page& blank, const Rect& clip, i64 x, i64 y,
                                     std::string_view text) {
    auto page = std::make_unique<Page>(blank);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const Point p{x + 8 * static_cast<i64>(i) + column, y + row};
                if ((g[static_cast<std::size_t>(row)] << column) & 0x80 && inside(clip, p))
                    page->set(static_cast<int>(p.x), static_cast<int>(p.y), kInk);
            }
    }
    return page;
}

TEST(RasterText, GlyphBitsLandOnTheirPixels) {
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>(*blank);
    draw_text(*page, kViewport, 100, 104, "Ag", kInk);
    // Font-independent: bit 7 of row r of 'A' is pixel (100, 104 + r); 'g' starts 8 pixels on.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool a_bit = (glyph('A')[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
            const bool g_bit = (glyph('g')[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
            EXPECT_EQ(page->get(100 + column, 104 + row), a_bit ? kInk : kSentinel) << row << "," << column;
            EXPECT_EQ(page->get(108 + column, 104 + row), g_bit ? kInk : kSentinel) << row << "," << column;
        }
    }
    // Unset bits leave what was there; nothing outside the two cells changes.
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (x < 100 || x > 115 || y < 104 || y > 111) {
                ASSERT_EQ(page->get(x, y), kSentinel) << x << "," << y;
            }
}

TEST(RasterText, ClippedAtEveryEdge) {
    struct Placement {
        const char* name;
        Rect clip;
        int x, y;
    };
    // Every printable character, led by one that has pixels in each of its columns but the last,
    // so that a glyph cut by the left edge shows.
    const std::string every = [] {
        std::string s = "#";
        for (int c = 32; c < 127; ++c)
            s += static_cast<char>(c);
        return s;
    }();
    const std::vector<Placement> placements = {
        {"inside", kViewport, 10, 10},
        {"off the left", kViewport, -4, 40},
        {"a glyph further off the left", kViewport, -13, 40},
        {"off the top", kViewport, 30, -5},
        {"off the bottom", kViewport, 30, 345},
        {"past the viewport's right edge", kViewport, 500, 60},
        {"small clip", {101, 103, 130, 108}, 98, 100},
        {"one-pixel clip", {205, 52, 205, 52}, 200, 50},
        {"far left", kViewport, INT_MIN, 10},
        {"far right", kViewport, INT_MAX - 20, 10},
        {"far up", kViewport, 10, INT_MIN},
        {"far down", kViewport, 10, INT_MAX - 3},
    };
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>();
    for (const Placement& p : placements) {
        *page = *blank;
        draw_text(*page, p.clip, p.x, p.y, every, kInk);
        EXPECT_TRUE(same_pixels(*page, *reference_text(*blank, p.clip, p.x, p.y, every))) << p.name;
    }
}

TEST(RasterText, CharactersOutsideTheFontAreBlankButTakeTheirPlace) {
    auto blank = filled_page(kSentinel);
    auto page = std::make_unique<Page>(*blank);
    draw_text(*page, kViewport, 20, 30,
              std::string_view("\x01\x7f\xff"
                               "A",
                               4),
              kInk);
    auto expected = std::make_unique<Page>(*blank);
    draw_text(*expected, kViewport, 44, 30, "A", kInk);
    EXPECT_TRUE(same_pixels(*page, *expected));
}

} // namespace
} // namespace platform
