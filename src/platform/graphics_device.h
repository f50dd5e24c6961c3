// The state behind the graphics calls: two pages, which one is drawn on and which one is shown,
// the viewport and the drawing settings. Pure memory: showing the visual page is the window's job.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "page.h"

namespace platform {

class GraphicsDevice {
  public:
    // Enters the 640 x 350 mode: both pages black, every setting at its default.
    void enter_mode();
    // Every drawing setting back to its default, pages left as they are.
    void reset_defaults();
    // Leaves the mode: nothing is drawn without a call that checks for it first.
    void leave_mode();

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
    // Draws the line from the current position to (x, y) and moves there, when it is one of the
    // two kinds a picture is mostly made of: a short line (at most two pixels' steps along each
    // axis, both ends inside the viewport), or one wholly beyond an edge of the viewport, which
    // draws nothing. Only for one-pixel lines, clipped, on a page not on screen. Returns false,
    // having done nothing, for every other line. Kept inline: a frame draws hundreds of them.
    bool short_line_to(int x, int y);
    int current_x() const { return x_; }
    int current_y() const { return y_; }
    void set_colour(int colour);
    int colour() const { return colour_; }
    void set_line_style(int style, unsigned pattern, int thickness);
    void rectangle(int left, int top, int right, int bottom);
    void set_fill_style(int pattern, int colour);
    void flood_fill(int x, int y, int border);
    void out_text_xy(int x, int y, const char* text);

    std::size_t image_size(int left, int top, int right, int bottom) const;
    void get_image(int left, int top, int right, int bottom, void* buffer) const;
    void put_image(int left, int top, const void* buffer);

  private:
    Page& active() { return page(active_); }
    // The rectangle drawing is clipped to: the viewport, or the whole page with clipping off.
    const Rect& clip() const { return clipping_ ? viewport_ : kWholePage; }
    void line(int x0, int y0, int x1, int y1);
    void drew();
    bool hidden_line_to(int x, int y);
    // Bring the short-line shortcut up to date after a change of page, viewport or line style,
    // and after the pen moved some other way than by a short line.
    void settings_changed();
    void pen_moved();

    std::array<Page, 2> pages_{};
    bool in_mode_ = false;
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

    // Short lines are drawn inline only while this holds the viewport's top-left pixel on the
    // active page, nullptr while they must take the general way; and only from a pen inside the
    // viewport, whose pixel is then kept here, or nullptr.
    std::uint8_t* short_origin_ = nullptr;
    std::uint8_t* pen_pixel_ = nullptr;
    unsigned short_width_ = 0;  // viewport width - 1
    unsigned short_height_ = 0; // viewport height - 1
};

// For a line of at most two steps each way, indexed by (dx + 2) * 5 + dy + 2: the page offsets of
// its middle and last pixel from the first. The middle pixel follows the general rule: on a line
// of two steps along one axis and one across, the half step rounds towards the larger coordinate.
struct ShortLine {
    std::int16_t middle = 0;
    std::int16_t last = 0;
};

inline constexpr std::array<ShortLine, 25> kShortLines = [] {
    std::array<ShortLine, 25> table{};
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const auto half = [](int d) { return d == 2 || d == 1 ? 1 : d == -2 ? -1 : 0; };
            const bool two_steps = dx == 2 || dx == -2 || dy == 2 || dy == -2;
            const int mx = two_steps ? half(dx) : dx;
            const int my = two_steps ? half(dy) : dy;
            table[static_cast<std::size_t>((dx + 2) * 5 + dy + 2)] = {
                static_cast<std::int16_t>(mx + kPageWidth * my),
                static_cast<std::int16_t>(dx + kPageWidth * dy)};
        }
    return table;
}();

inline bool GraphicsDevice::short_line_to(int x, int y) {
    std::uint8_t* const p = pen_pixel_;
    // Unsigned, so no difference overflows, and a coordinate left of or above the viewport is
    // too large as well.
    const unsigned across = static_cast<unsigned>(x) - static_cast<unsigned>(x_) + 2;
    const unsigned down = static_cast<unsigned>(y) - static_cast<unsigned>(y_) + 2;
    const bool near = (across <= 4) & (down <= 4);
    const bool inside =
        (static_cast<unsigned>(x) <= short_width_) & (static_cast<unsigned>(y) <= short_height_);
    if (p == nullptr || !(near & inside)) return hidden_line_to(x, y);
    const ShortLine& line = kShortLines[across * 5 + down];
    // Both ends and the middle: three pixels, or a pixel twice on a shorter line.
    const std::uint8_t colour = colour_;
    p[0] = colour;
    p[line.middle] = colour;
    p[line.last] = colour;
    x_ = x;
    y_ = y;
    pen_pixel_ = p + line.last;
    return true;
}

inline bool GraphicsDevice::hidden_line_to(int x, int y) {
    if (short_origin_ == nullptr) return false;
    const int right = static_cast<int>(short_width_);
    const int bottom = static_cast<int>(short_height_);
    const bool hidden =
        (x_ < 0 && x < 0) || (y_ < 0 && y < 0) || (x_ > right && x > right) || (y_ > bottom && y > bottom);
    if (!hidden) return false;
    x_ = x;
    y_ = y;
    pen_pixel_ = nullptr;
    return true;
}

} // namespace platform
