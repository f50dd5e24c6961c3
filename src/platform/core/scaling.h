// Where the 4:3 picture goes in an output of any size and how the page is enlarged to fill it,
// and the window's first size.
#pragma once

#include "page.h"
#include "palette.h"

namespace platform {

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

} // namespace platform
