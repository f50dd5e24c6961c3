// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 4:3 picture goes in an output of any size and how the page is enlarged to fill it,
// and the window's first size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/page.h"
#include "graphics/palette.h"

namespace platform {

// The largest 4:3 rectangle centred in an output of width x height units, each unit unit_width x
// unit_height in shape (square pixels when not said).
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Placement letterbox(int width, int height, int unit_width = 1, int unit_height = 1);

// Which of `pixels` pixels along an axis lies under the centre of unit `unit` of `units` laid over
// the same length.
inline int pixel_under_centre(int unit, int units, long pixels) {
    return static_cast<int>((2L * unit + 1) * pixels / (2L * units));
}

struct Size {
    int width = 0;
    int height = 0;
};

// The smallest window: the page at 4:3 with one window column for each page column.
inline constexpr Size kSmallestWindow{640, 480};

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

// The picture drawn from the page for the renderer to copy: the target itself where it is at most
// kMaxScaleFactor times the page (and within the renderer's limits) both ways, so that a plain copy
// puts it on screen; otherwise the page repeated by the plan's factors, which the renderer scales
// the rest of the way as the plan says.
Size picture_size(const ScalePlan& plan, int max_texture_width, int max_texture_height);

// What one picture pixel along an axis shows: page pixel `first`, mixed with `second` by
// weight / 256 (weight 0 where nothing is mixed).
struct AxisSample {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;
};
// The `length` picture pixels along an axis of `page` page pixels, as the plan draws them: each page
// pixel repeated `factor` times, then that scaled onto `length` pixels, linearly when `smooth` and by
// the nearest pixel otherwise.
std::vector<AxisSample> sample_axis(int length, int page, int factor, bool smooth);

// Draws the visual page into a picture of the plan's size, on the CPU: each page row is turned into
// colours once, and every picture row is a copy of one of those rows or a mix of two. The picture's
// pixels are only written, never read back.
class PictureDrawer {
  public:
    // The picture's pixels are 0xAARRGGBB words, or as `colours` has the 16 colours.
    void plan(const ScalePlan& plan, Size picture, const Colours& colours = kEgaPalette);
    // Rows of the picture's pixels, `pitch` bytes apart.
    void draw(const Page& page, void* pixels, int pitch);

    // Picture rows first to first + count - 1.
    struct Rows {
        int first = 0;
        int count = 0;
    };
    // Draws again only the picture rows that show a page row in which `page` differs from
    // `before`, the page the picture was last drawn from; returns the runs of rows drawn.
    std::vector<Rows> draw_changed(const Page& page, const Page& before, void* pixels, int pitch);

  private:
    const std::uint32_t* page_row(const Page& page, int y);
    void draw_row(const Page& page, std::size_t j, std::uint8_t* base, int pitch);

    const Colours* colours_of_ = &kEgaPalette;
    std::vector<AxisSample> across_;
    std::vector<AxisSample> down_;
    // When each page column is shown by this many picture columns and none is mixed, else 0.
    std::size_t repeat_ = 0;
    // For each page column, the picture columns that show it, first to last + 1.
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };
    std::vector<Span> shown_in_;
    // A page row's colours, one a page pixel.
    std::array<std::uint32_t, kPageWidth> colours_{};
    // The last two page rows turned into picture rows, and which rows they are.
    std::vector<std::uint32_t> rows_;
    int cached_[2] = {-1, -1};
    int next_slot_ = 0;
};

// The window's first size: the largest whole multiple of kSmallestWindow that leaves a sixteenth
// of the usable desktop free on each axis for the window's frame, and the smallest on a smaller
// desktop.
Size initial_window_size(int usable_width, int usable_height);

} // namespace platform
