// How the visual page becomes the window's picture: the 16 EGA colours, the place and scaling of
// the 4:3 picture in a window of any size, the window's first size, and its icon.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "page.h"

namespace platform {

// 0xAARRGGBB of each colour index.
inline constexpr std::array<std::uint32_t, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The screen the page filled: 640 x 350 pixels shown at 4:3.
inline constexpr int kScreenAspectX = 4;
inline constexpr int kScreenAspectY = 3;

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

// How the page reaches an output of width x height pixels: each page pixel is first repeated
// factor_x times across and factor_y times down, and that picture is scaled onto `target`,
// linearly when `smooth`. Then every page row shows equally tall, with at most a pixel's width of
// blending at its edges. The factors are the smallest for which the linear step still reads the
// window pixel holding each page pixel's centre from that page pixel alone, so a capture sampled
// there gives the page exactly. Where no factor up to kMaxScaleFactor (or the texture size limit)
// can promise that, just above the page's own size, the last step takes the nearest texel.
struct ScalePlan {
    Placement target;
    int factor_x = 1;
    int factor_y = 1;
    bool smooth = false;
};
inline constexpr int kMaxScaleFactor = 8;
// max_texture_width and max_texture_height are the renderer's limits, 0 for none.
ScalePlan plan_scaling(int width, int height, int max_texture_width, int max_texture_height);

// The window's first size: the largest whole multiple of 640 x 480 that leaves a sixteenth of the
// usable desktop free on each axis for the window's frame, and 640 x 480 on a smaller desktop.
struct Size {
    int width = 0;
    int height = 0;
};
Size initial_window_size(int usable_width, int usable_height);

// The window's icon drawn from a page: the part of the page that holds anything but black,
// shrunk (or grown) at the 4:3 pixel shape to fit `size` x `size` pixels, as 0xAARRGGBB rows, on
// black. Empty when the page is all black.
std::vector<std::uint32_t> draw_icon(const Page& page, int size);

} // namespace platform
