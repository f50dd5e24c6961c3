/*
 * Turns a drawn page into a square icon. One pass finds the box around the lit pixels, which is
 * then scaled to fit inside a border with the page's pixel shape kept. A second pass lets the lit
 * pixels vote for colours in the icon pixels they cover, and the winning colours are looked up in
 * the palette.
 */
#include "icon.h"

#include <algorithm>
#include <cmath>

#include "palette.h"

namespace platform {

std::vector<std::uint32_t> draw_icon(const Page& page, int size) {
    int left = kPageWidth, top = kPageHeight, right = -1, bottom = -1;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            if (page.get(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right keeps its starting -1 when no pixel was lit, so a blank page gives an empty vector.
    if (right < 0 || size <= 0) return {};

    // A page pixel is this many times as tall as it is wide.
    constexpr double pixel_height =
        static_cast<double>(kScreenAspectY * kPageWidth) / (kScreenAspectX * kPageHeight);
    const double width = right - left + 1;
    const double height = (bottom - top + 1) * pixel_height;
    const int border = size / 16;
    // The longer side decides the scale: for size 32 the border is 2 and that side spans 28
    // pixels.
    const double scale = (size - 2 * border) / std::max(width, height);
    const double origin_x = (size - width * scale) / 2;
    const double origin_y = (size - height * scale) / 2;

    // Every lit page pixel votes for its colour in each icon pixel it covers, so that a line
    // thinner than an icon pixel still shows.
    const auto cell = [size](double at) { return std::clamp(static_cast<int>(std::floor(at)), 0, size - 1); };
    const auto cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint32_t> votes(cells * 16);
    for (int y = top; y <= bottom; ++y) {
        const double y0 = origin_y + (y - top) * pixel_height * scale;
        const double y1 = y0 + pixel_height * scale;
        for (int x = left; x <= right; ++x) {
            const std::uint8_t colour = page.get(x, y) & 15;
            if (colour == 0) continue;
            const double x0 = origin_x + (x - left) * scale;
            const double x1 = x0 + scale;
            // Taking ceil(y1) - 1 keeps an edge that ends exactly on a boundary out of the next
            // cell: 2.0 to 3.0 votes in cell 2 only, 2.5 to 3.2 in cells 2 and 3.
            for (int iy = cell(y0); iy <= std::max(cell(y0), cell(std::ceil(y1) - 1)); ++iy)
                for (int ix = cell(x0); ix <= std::max(cell(x0), cell(std::ceil(x1) - 1)); ++ix)
                    ++votes[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) + ix) * 16 +
                            colour];
        }
    }

    std::vector<std::uint32_t> icon(cells, kEgaPalette[0]);
    for (std::size_t i = 0; i < cells; ++i) {
        std::size_t best = 0;
        // An icon pixel without votes stays colour 0, and on a tie the higher colour number wins.
        for (std::size_t colour = 1; colour < 16; ++colour)
            if (votes[i * 16 + colour] > 0 && votes[i * 16 + colour] >= votes[i * 16 + best]) best = colour;
        icon[i] = kEgaPalette[best];
    }
    return icon;
}

} // namespace platform
