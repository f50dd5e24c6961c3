// SPDX-License-Identifier: GPL-2.0-or-later
// The 16 colours of the EGA mode and the shape of the screen the page filled.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/page.h"

namespace platform {

// 0xAARRGGBB of each colour index.
inline constexpr std::array<std::uint32_t, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The screen the page filled: 640 x 350 pixels shown at 4:3.
inline constexpr int kScreenAspectX = 4;
inline constexpr int kScreenAspectY = 3;

// The 16 colours as words of another order of their bytes (the browser's image data: R, G, B, A
// in memory).
using Colours = std::array<std::uint32_t, 16>;

// One page row's kPageWidth pixels as 0xAARRGGBB, or as `colours` has them.
void row_to_argb(const std::uint8_t* row, std::uint32_t* out, const Colours& colours = kEgaPalette);
// The page's pixels as 0xAARRGGBB, rows `pitch` bytes apart.
void page_to_argb(const Page& page, void* out, int pitch);

} // namespace platform
