// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/graphics_device.h"

#include <cstring>

#include "graphics/image.h"
#include "graphics/raster.h"

namespace platform {

GraphicsDevice::GraphicsDevice() = default;

// The count goes up even if page 0 was already showing, because its contents have been wiped.
void GraphicsDevice::enter_mode() {
    for (Page& p : pages_)
        p.pixels.fill(0);
    active_ = 0;
    visual_ = 0;
    reset_defaults();
    ++visual_generation_;
}

void GraphicsDevice::reset_defaults() {
    viewport_ = kWholePage;
    clipping_ = true;
    x_ = 0;
    y_ = 0;
    colour_ = 15;
    thickness_ = 1;
    fill_colour_ = 15;
    fill_solid_ = true;
}

// The mask keeps the index inside the two-page array, so 2 selects page 0 and 3 selects page 1.
void GraphicsDevice::set_active_page(int page) {
    active_ = page & 1;
}

void GraphicsDevice::set_visual_page(int page) {
    if ((page & 1) == visual_) return;
    visual_ = page & 1;
    ++visual_generation_;
}

void GraphicsDevice::set_viewport(int left, int top, int right, int bottom, bool clip) {
    // A viewport that is empty or reaches off the page is refused and the old one stays.
    const Rect r{left, top, right, bottom};
    // Two opposite corners on the page are enough to prove the whole rectangle is. A refusal also
    // leaves the clipping flag and the current position alone.
    if (r.empty() || !kWholePage.contains(left, top) || !kWholePage.contains(right, bottom)) return;
    viewport_ = r;
    clipping_ = clip;
    // The position is relative to the viewport, so it returns to the new origin.
    x_ = 0;
    y_ = 0;
}

// Clears the viewport's rectangle even when clipping is off. The rows need no bounds check because
// set_viewport accepts only rectangles inside the page.
void GraphicsDevice::clear_viewport() {
    Page& p = active();
    const int width = viewport_.right - viewport_.left + 1;
    for (int y = viewport_.top; y <= viewport_.bottom; ++y)
        std::memset(&p.pixels[static_cast<std::size_t>(y * kPageWidth + viewport_.left)], 0,
                    static_cast<std::size_t>(width));
    x_ = 0;
    y_ = 0;
    drew();
}

void GraphicsDevice::move_to(int x, int y) {
    x_ = x;
    y_ = y;
}

// The position moves to the full end point, even where clipping hides part or all of the line.
void GraphicsDevice::line_to(int x, int y) {
    const int x0 = x_;
    const int y0 = y_;
    x_ = x;
    y_ = y;
    line(x0, y0, x, y);
}

void GraphicsDevice::line(int x0, int y0, int x1, int y1) {
    // Counted first, so that nothing is left to do once the line is drawn.
    drew();
    // The viewport's corner is added even with clipping off: with left at 100, x = 5 lands on page
    // column 105. Clipping only decides how far the drawing may reach.
    const int ox = viewport_.left;
    const int oy = viewport_.top;
    if (thickness_ == 3)
        draw_thick_line(active(), clip(), x0 + ox, y0 + oy, x1 + ox, y1 + oy, colour_);
    else
        draw_line(active(), clip(), x0 + ox, y0 + oy, x1 + ox, y1 + oy, colour_);
}

// The mode has four colour planes, so only the low four bits of a colour reach the page.
void GraphicsDevice::set_colour(int colour) {
    colour_ = static_cast<std::uint8_t>(colour & 15);
}

// Style and pattern are ignored, so lines are solid; a thickness other than 3 counts as 1.
void GraphicsDevice::set_line_style(int, unsigned, int thickness) {
    thickness_ = thickness == 3 ? 3 : 1;
}

// Uses line rather than line_to, so the current position does not move.
void GraphicsDevice::rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void GraphicsDevice::set_fill_style(int pattern, int colour) {
    // Pattern 0 fills with colour 0, whatever fill colour is set; other patterns all fill solidly.
    fill_solid_ = pattern != 0;
    fill_colour_ = static_cast<std::uint8_t>(colour & 15);
}

void GraphicsDevice::flood_fill(int x, int y, int border) {
    // The platform:: prefix is needed because the member function hides the free function of the
    // same name. The border is masked to four bits like the drawing colours, so that it can match
    // them.
    platform::flood_fill(active(), clip(), x + viewport_.left, y + viewport_.top,
                         static_cast<std::uint8_t>(border & 15), fill_solid_ ? fill_colour_ : 0);
    drew();
}

void GraphicsDevice::out_text_xy(int x, int y, const char* text) {
    draw_text(active(), clip(), x + viewport_.left, y + viewport_.top, text, colour_);
    drew();
}

void GraphicsDevice::get_image(int left, int top, int right, int bottom, void* buffer) const {
    const Rect r{left + viewport_.left, top + viewport_.top, right + viewport_.left, bottom + viewport_.top};
    // Unless the whole rectangle lies on the page, nothing is copied and the buffer keeps its
    // contents. Clipping plays no part in reading.
    if (r.empty() || !kWholePage.contains(r.left, r.top) || !kWholePage.contains(r.right, r.bottom)) return;
    platform::get_image(page(active_), r.left, r.top, r.right, r.bottom, static_cast<std::uint8_t*>(buffer));
}

void GraphicsDevice::put_image(int left, int top, const void* buffer) {
    platform::put_image(active(), clip(), left + viewport_.left, top + viewport_.top,
                        static_cast<const std::uint8_t*>(buffer));
    drew();
}

// Drawing on the hidden page is not counted here; it becomes visible through set_visual_page,
// which counts the switch itself.
void GraphicsDevice::drew() {
    if (active_ == visual_) ++visual_generation_;
}

} // namespace platform
