// SPDX-License-Identifier: GPL-2.0-or-later
// The pages are compared pixel by pixel, not by their counts of lit pixels per row or column: a
// long line across the page has the same count in every row, so counts cannot see it move along
// itself. Only the lit pixels that changed are compared (a sample of them where there are many, so
// that a drag's pictures cost little however much is drawn): what stayed put, such as the text the
// program writes over a large magnification, says nothing of the move and would make every
// picture look unmoved.
#include "picture_shift.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMostSamples = 2048;

struct Point {
    int x, y;
};

// The pixels lit in `page` that `other` has not in the same colour.
std::vector<Point> changed_sample(const Page& page, const Page& other) {
    std::vector<Point> lit;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (page.get(x, y) != 0 && other.get(x, y) != page.get(x, y)) lit.push_back({x, y});
    if (lit.size() <= kMostSamples) return lit;
    std::vector<Point> sample;
    const std::size_t stride = (lit.size() + kMostSamples - 1) / kMostSamples;
    for (std::size_t n = 0; n < lit.size(); n += stride)
        sample.push_back({lit[n].x, lit[n].y});
    return sample;
}

// Of the lit pixels `from` of page `a`, moved by `shift`, how many land in the page (`in`) and
// how many of those on the same colour in page `b` (`same`).
void count_matches(const std::vector<Point>& from, const Page& a, const Page& b, bool across, int shift,
                   long& in, long& same) {
    for (const Point p : from) {
        const int x = across ? p.x + shift : p.x;
        const int y = across ? p.y : p.y + shift;
        if (x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) continue;
        ++in;
        if (b.get(x, y) == a.get(p.x, p.y)) ++same;
    }
}

} // namespace

int picture_shift(const Page& before, const Page& after, bool across, int keys) {
    if (keys == 0) return 0;
    const std::vector<Point> gone = changed_sample(before, after);
    const std::vector<Point> come = changed_sample(after, before);
    const long changed = static_cast<long>(gone.size() + come.size());
    if (changed == 0) return 0;
    const int length = across ? kPageWidth : kPageHeight;
    // A move is seen where at least half the changed pixels that stay on the page match.
    int best = 0;
    long best_same = 1;
    long best_in = 2;
    for (int steps = 1; steps * std::abs(keys) <= length / 2; ++steps) {
        const int shift = steps * keys;
        long in = 0;
        long same = 0;
        count_matches(gone, before, after, across, shift, in, same);
        count_matches(come, after, before, across, -shift, in, same);
        if (2 * in < changed) continue;
        // The share of pixels that match, compared without division.
        if (same * best_in > best_same * in) {
            best = shift;
            best_same = same;
            best_in = in;
        }
    }
    return best;
}

} // namespace platform
