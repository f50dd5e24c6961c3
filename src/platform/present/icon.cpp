// SPDX-License-Identifier: GPL-2.0-or-later
#include "present/icon.h"

#include <algorithm>
#include <cmath>

#include "graphics/palette.h"
#include "present/votes.h"

namespace platform {

namespace {

// The smallest rectangle holding every pixel that is not black; empty for a black page.
Rect lit_area(const Page& page) {
    Rect lit{kPageWidth, kPageHeight, -1, -1};
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            if (page.get(x, y) == 0) continue;
            lit = {std::min(lit.left, x), std::min(lit.top, y), std::max(lit.right, x),
                   std::max(lit.bottom, y)};
        }
    return lit;
}

// For each icon pixel, a count per colour of the lit page pixels that cover it: every lit page
// pixel votes in each icon pixel it covers, so that a line thinner than an icon pixel still shows.
std::vector<std::uint32_t> count_votes(const Page& page, Rect lit, int size) {
    // A page pixel is this many times as tall as it is wide.
    constexpr double pixel_height =
        static_cast<double>(kScreenAspectY * kPageWidth) / (kScreenAspectX * kPageHeight);
    const double width = lit.right - lit.left + 1;
    const double height = (lit.bottom - lit.top + 1) * pixel_height;
    const int border = size / 16;
    const double scale = (size - 2 * border) / std::max(width, height);
    const double origin_x = (size - width * scale) / 2;
    const double origin_y = (size - height * scale) / 2;

    const auto cell = [size](double at) { return std::clamp(static_cast<int>(std::floor(at)), 0, size - 1); };
    const auto last_cell = [&](double from, double to) {
        return std::max(cell(from), cell(std::ceil(to) - 1));
    };
    std::vector<std::uint32_t> votes(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 16);
    for (int y = lit.top; y <= lit.bottom; ++y) {
        const double y0 = origin_y + (y - lit.top) * pixel_height * scale;
        const double y1 = y0 + pixel_height * scale;
        for (int x = lit.left; x <= lit.right; ++x) {
            const std::uint8_t colour = page.get(x, y) & 15;
            if (colour == 0) continue;
            const double x0 = origin_x + (x - lit.left) * scale;
            const double x1 = x0 + scale;
            for (int iy = cell(y0); iy <= last_cell(y0, y1); ++iy)
                for (int ix = cell(x0); ix <= last_cell(x0, x1); ++ix)
                    ++votes[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) + ix) * 16 +
                            colour];
        }
    }
    return votes;
}

} // namespace

std::vector<std::uint32_t> draw_icon(const Page& page, int size) {
    const Rect lit = lit_area(page);
    if (lit.empty() || size <= 0) return {};
    const std::vector<std::uint32_t> votes = count_votes(page, lit, size);
    std::vector<std::uint32_t> icon(votes.size() / 16, kEgaPalette[0]);
    for (std::size_t i = 0; i < icon.size(); ++i)
        icon[i] = kEgaPalette[colour_by_votes(&votes[i * 16])];
    return icon;
}

} // namespace platform
