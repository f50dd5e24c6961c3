// SPDX-License-Identifier: GPL-2.0-or-later
// The visual page as a PNG file: 640 x 350 pixels with the 16 colours as its palette, and
// the shape of the page's pixels on the 4:3 screen recorded in its pHYs chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/page.h"
#include "graphics/palette.h"

namespace platform {

// Pixels per unit (the unit left unnamed) across and down. A page pixel is a 640th of the 4:3
// screen's width wide and a 350th of its height tall, so 1.37 times as tall as wide, and fewer
// of them fit in a unit down than across: 640 / 4 : 350 / 3 = 48 : 35.
inline constexpr std::uint32_t kPixelsPerUnitX = 48;
inline constexpr std::uint32_t kPixelsPerUnitY = 35;

// What a PNG file of width x height pixels showing the page says of its pixels' shape, as pixels
// per unit across and down: the page's own at its size, square at 4:3, else nothing (0, 0).
struct PixelShape {
    std::uint32_t per_unit_x = 0;
    std::uint32_t per_unit_y = 0;
};
inline PixelShape pixel_shape(int width, int height) {
    if (width == kPageWidth && height == kPageHeight) return {kPixelsPerUnitX, kPixelsPerUnitY};
    if (static_cast<long>(width) * kScreenAspectY == static_cast<long>(height) * kScreenAspectX)
        return {1, 1};
    return {};
}

// The size Shift+Print Screen saves, for sharing where viewers ignore the pixels' shape: the 4:3
// screen in square pixels, each page pixel two wide and two or three tall.
inline constexpr int kSharedWidth = 1280;
inline constexpr int kSharedHeight = 960;

// The page as the bytes of a PNG file of width x height pixels (at least the page's size), each
// pixel the page pixel under its centre; none when the encoder fails (out of memory).
std::vector<std::uint8_t> encode_png(const Page& page, int width = kPageWidth, int height = kPageHeight);

// Any picture of width x height colour indices (0-15, row by row) as a PNG file with the 16
// colours as its palette and square pixels, compressed at zlib's `level` (1 fastest, 9 smallest).
std::vector<std::uint8_t> encode_indexed_png(const std::uint8_t* pixels, int width, int height, int level);

} // namespace platform
