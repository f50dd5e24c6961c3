// How the visual page becomes the window's picture: the 16 EGA colours, and the place of the
// 4:3 picture in a window of any size.
#pragma once

#include <array>
#include <cstdint>

#include "page.h"

namespace platform {

// 0xAARRGGBB of each colour index.
inline constexpr std::array<std::uint32_t, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The page's pixels as 0xAARRGGBB, rows `pitch` bytes apart.
void page_to_argb(const Page& page, void* out, int pitch);

// The largest 4:3 rectangle centred in an output of width x height pixels.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Placement letterbox(int width, int height);

} // namespace platform
