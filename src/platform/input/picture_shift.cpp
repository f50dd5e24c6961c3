// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture_shift.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The number of lit pixels in each column (across) or row of the page.
std::vector<int> profile(const Page& page, bool across) {
    std::vector<int> counts(across ? kPageWidth : kPageHeight, 0);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (page.get(x, y) != 0) ++counts[static_cast<std::size_t>(across ? x : y)];
    return counts;
}

} // namespace

int picture_shift(const Page& before, const Page& after, bool across) {
    const std::vector<int> a = profile(before, across);
    const std::vector<int> b = profile(after, across);
    const int length = static_cast<int>(a.size());
    int best = 0;
    long best_cost = -1;
    long best_overlap = 1;
    for (int shift = -length / 2; shift <= length / 2; ++shift) {
        long cost = 0;
        long lit = 0;
        for (int i = 0; i < length; ++i) {
            const int from = i - shift;
            if (from < 0 || from >= length) continue;
            cost += std::abs(b[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(from)]);
            lit += b[static_cast<std::size_t>(i)] + a[static_cast<std::size_t>(from)];
        }
        if (lit == 0) continue;
        const long overlap = length - std::abs(shift);
        // The cost per pixel of overlap, compared without division; unmoved wins a tie.
        if (best_cost < 0 || cost * best_overlap < best_cost * overlap ||
            (cost * best_overlap == best_cost * overlap && std::abs(shift) < std::abs(best))) {
            best = shift;
            best_cost = cost;
            best_overlap = overlap;
        }
    }
    return best;
}

} // namespace platform
