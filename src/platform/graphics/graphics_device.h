// SPDX-License-Identifier: GPL-2.0-or-later
// The state behind the graphics calls: two pages, which one is drawn on and which one is shown,
// the viewport and the drawing settings. Pure memory: showing the visual page is the window's job.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/page.h"

namespace platform {

class GraphicsDevice {
  public:
    // Defined out of line: a device at file scope is then built at start-up in zero-initialised
    // storage, instead of being constant-initialised into the binary with both of its pages.
    GraphicsDevice();

    // Enters the 640 x 350 mode: both pages black, every setting at its default.
    void enter_mode();
    // Every drawing setting back to its default, pages left as they are.
    void reset_defaults();

    void set_active_page(int page);
    void set_visual_page(int page);
    int active_page() const { return active_; }
    int visual_page() const { return visual_; }
    const Page& page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    Page& page(int index) { return pages_[static_cast<std::size_t>(index)]; }
    const Page& visual() const { return page(visual_); }

    // Counts every change of what the visual page shows: a switch of pages, or drawing on it.
    std::uint64_t visual_generation() const { return visual_generation_; }

    void set_viewport(int left, int top, int right, int bottom, bool clip);
    const Rect& viewport() const { return viewport_; }
    void clear_viewport();

    void move_to(int x, int y);
    void line_to(int x, int y);
    void set_colour(int colour);
    void set_line_style(int style, unsigned pattern, int thickness);
    void rectangle(int left, int top, int right, int bottom);
    void set_fill_style(int pattern, int colour);
    void flood_fill(int x, int y, int border);
    void out_text_xy(int x, int y, const char* text);

    void get_image(int left, int top, int right, int bottom, void* buffer) const;
    void put_image(int left, int top, const void* buffer);

  private:
    Page& active() { return page(active_); }
    // The rectangle drawing is clipped to: the viewport, or the whole page with clipping off.
    const Rect& clip() const { return clipping_ ? viewport_ : kWholePage; }
    void line(int x0, int y0, int x1, int y1);
    void drew();

    std::array<Page, 2> pages_{};
    int active_ = 0;
    int visual_ = 0;
    std::uint64_t visual_generation_ = 0;
    Rect viewport_{};
    bool clipping_ = true;
    int x_ = 0;
    int y_ = 0;
    std::uint8_t colour_ = 15;
    int thickness_ = 1;
    std::uint8_t fill_colour_ = 15;
    bool fill_solid_ = true;
};

} // namespace platform
