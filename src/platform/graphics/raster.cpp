// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/font8x8.h"

namespace platform {
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

Rect inside_page(const Rect& clip) {
    return {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, kPageWidth - 1),
            std::min(clip.bottom, kPageHeight - 1)};
}

i64 magnitude(i64 v) {
    return v < 0 ? -v : v;
}

bool holds(Rect clip, i64 x, i64 y) {
    return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

// The pixels of a line, in terms of its major axis (the one with the larger delta; x on a tie)
// and its minor axis. At major step t = 0..n the major coordinate is major0 + major_dir * t and
// the minor coordinate is the exact value minor0 + minor_delta * t / n rounded to the nearest
// pixel, halves towards the larger coordinate. That rule depends on the pixel only, not on which
// end the line starts from, so a line and its reverse light the same pixels.
//
// With a = |minor_delta| the minor coordinate is minor0 + minor_dir * offset(t), where
// offset(t) = q + (2r + tie > n) for a * t = q * n + r, tie = 1 when the minor coordinate grows
// and 0 when it shrinks. The deltas of int end points are below 2^32, so a * t stays below 2^64.
struct LineSteps {
    u64 n = 0;
    u64 a = 0;
    u64 tie = 0;

    bool rounds_up(u64 r) const { return 2 * r + tie > n; }

    u64 offset(u64 t) const {
        const u64 p = a * t;
        return p / n + (rounds_up(p % n) ? 1 : 0);
    }

    // The first step in [t0, t1] whose offset is at least k, or t1 + 1 if there is none. The
    // offset never decreases with t, so this splits the steps into those before and from it on.
    // Solved directly: offset(t) >= k exactly when 2 a t >= 2 n k - n + 1 - tie. Taken relative
    // to q0 = a * t0 / n, k - q0 is at most t1 - t0 + 2, which keeps every term small.
    i64 first_at_least(i64 k, i64 t0, i64 t1) const {
        if (k <= static_cast<i64>(offset(static_cast<u64>(t0)))) return t0;
        if (k > static_cast<i64>(offset(static_cast<u64>(t1)))) return t1 + 1;
        const u64 p0 = a * static_cast<u64>(t0);
        const u64 q0 = p0 / n;
        const u64 r0 = p0 % n;
        const u64 j = static_cast<u64>(k) - q0;
        const u64 need = 2 * n * j + 1 - n - tie - 2 * r0; // > 0, as t0 itself falls short
        return t0 + static_cast<i64>((need + 2 * a - 1) / (2 * a));
    }
};

// Writes `count` (at least 1) pixels from `p`. A picture's rows are mostly a few pixels long,
// too short to be worth a call of memset.
void fill_span(std::uint8_t* p, std::size_t count, std::uint8_t colour) {
    if (count >= 16) {
        std::memset(p, colour, count);
        return;
    }
    const std::uint64_t eight = 0x0101010101010101u * colour;
    if (count >= 8) {
        std::memcpy(p, &eight, 8);
        std::memcpy(p + count - 8, &eight, 8);
    } else if (count >= 4) {
        const auto four = static_cast<std::uint32_t>(eight);
        std::memcpy(p, &four, 4);
        std::memcpy(p + count - 4, &four, 4);
    } else {
        p[0] = colour;
        p[count / 2] = colour;
        p[count - 1] = colour;
    }
}

void fill_row(Page& page, Rect clip, i64 y, i64 xa, i64 xb, std::uint8_t colour) {
    if (y < clip.top || y > clip.bottom) return;
    const i64 left = std::max<i64>(std::min(xa, xb), clip.left);
    const i64 right = std::min<i64>(std::max(xa, xb), clip.right);
    if (left > right) return;
    fill_span(&page.pixels[static_cast<std::size_t>(y * kPageWidth + left)],
              static_cast<std::size_t>(right - left + 1), colour);
}

void fill_column(Page& page, Rect clip, i64 x, i64 ya, i64 yb, std::uint8_t colour) {
    if (x < clip.left || x > clip.right) return;
    const i64 top = std::max<i64>(std::min(ya, yb), clip.top);
    const i64 bottom = std::min<i64>(std::max(ya, yb), clip.bottom);
    if (top > bottom) return;
    std::uint8_t* pixel = &page.pixels[static_cast<std::size_t>(top * kPageWidth + x)];
    for (i64 y = top; y <= bottom; ++y, pixel += kPageWidth)
        *pixel = colour;
}

// A line of neither a row nor a column, in terms of its major and minor axis, and the clip's
// bounds on each.
struct AxisLine {
    bool x_major = true;
    i64 major0 = 0, minor0 = 0;
    i64 major_dir = 1, minor_dir = 1;
    i64 major_lo = 0, major_hi = 0, minor_lo = 0, minor_hi = 0;
    LineSteps steps;
};

AxisLine along_axes(Rect clip, i64 x0, i64 y0, i64 x1, i64 y1) {
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    AxisLine line;
    line.x_major = magnitude(dx) >= magnitude(dy);
    const bool xm = line.x_major;
    line.major0 = xm ? x0 : y0;
    line.minor0 = xm ? y0 : x0;
    const i64 major_delta = xm ? dx : dy;
    const i64 minor_delta = xm ? dy : dx;
    line.major_lo = xm ? clip.left : clip.top;
    line.major_hi = xm ? clip.right : clip.bottom;
    line.minor_lo = xm ? clip.top : clip.left;
    line.minor_hi = xm ? clip.bottom : clip.right;
    line.major_dir = major_delta > 0 ? 1 : -1;
    line.minor_dir = minor_delta > 0 ? 1 : -1;
    line.steps = {static_cast<u64>(magnitude(major_delta)), static_cast<u64>(magnitude(minor_delta)),
                  minor_delta > 0 ? 1u : 0u};
    return line;
}

// The steps first..last whose pixels lie inside the clip; false when there are none. A line with
// both ends inside lies wholly inside, and needs no more than its own length.
bool visible_steps(const AxisLine& line, bool ends_inside, i64& first, i64& last) {
    const i64 n = static_cast<i64>(line.steps.n);
    // Steps whose major coordinate lies inside the clip.
    const i64 t0 =
        std::max<i64>(line.major_dir > 0 ? line.major_lo - line.major0 : line.major0 - line.major_hi, 0);
    const i64 t1 =
        std::min(line.major_dir > 0 ? line.major_hi - line.major0 : line.major0 - line.major_lo, n);
    if (t0 > t1) return false;
    if (ends_inside) {
        first = 0;
        last = n;
        return true;
    }
    // Of those, the steps whose minor offset keeps the minor coordinate inside the clip.
    const i64 k_lo = line.minor_dir > 0 ? line.minor_lo - line.minor0 : line.minor0 - line.minor_hi;
    const i64 k_hi = line.minor_dir > 0 ? line.minor_hi - line.minor0 : line.minor0 - line.minor_lo;
    first = line.steps.first_at_least(k_lo, t0, t1);
    last = line.steps.first_at_least(k_hi + 1, t0, t1) - 1;
    return first <= last;
}

// `clip` lies inside the page and is not empty. The end points are int values, or int values
// moved by one pixel across the major axis (thick lines), so each delta is below 2^32.
void plot_line(Page& page, Rect clip, i64 x0, i64 y0, i64 x1, i64 y1, std::uint8_t colour) {
    if (y0 == y1) return fill_row(page, clip, y0, x0, x1, colour);
    if (x0 == x1) return fill_column(page, clip, x0, y0, y1, colour);

    const AxisLine line = along_axes(clip, x0, y0, x1, y1);
    i64 first = 0;
    i64 last = 0;
    if (!visible_steps(line, holds(clip, x0, y0) && holds(clip, x1, y1), first, last)) return;
    const LineSteps& steps = line.steps;
    // The minor offset at the first step, as a quotient and remainder of a * t / n.
    u64 q = 0;
    u64 r = 0;
    if (first > 0) {
        const u64 p = steps.a * static_cast<u64>(first);
        q = p / steps.n;
        r = p % steps.n;
    }
    for (i64 t = first; t <= last; ++t) {
        const i64 major = line.major0 + line.major_dir * t;
        const i64 minor = line.minor0 + line.minor_dir * static_cast<i64>(q + (steps.rounds_up(r) ? 1 : 0));
        const i64 x = line.x_major ? major : minor;
        const i64 y = line.x_major ? minor : major;
        page.set(static_cast<int>(x), static_cast<int>(y), colour);
        r += steps.a;
        if (r >= steps.n) {
            r -= steps.n;
            ++q;
        }
    }
}

} // namespace

void draw_line(Page& page, const Rect& clip, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    // Rows and columns, all an outline picture is mostly made of, need no steps: the clip lies
    // inside the page, and an empty one rejects them by itself.
    if (y0 == y1) return fill_row(page, clip, y0, x0, x1, colour);
    if (x0 == x1) return fill_column(page, clip, x0, y0, y1, colour);
    const Rect area = inside_page(clip);
    if (area.empty()) return;
    plot_line(page, area, x0, y0, x1, y1, colour);
}

void draw_thick_line(Page& page, const Rect& clip, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    const Rect area = inside_page(clip);
    if (area.empty()) return;
    const bool tall = magnitude(i64{y1} - y0) > magnitude(i64{x1} - x0);
    for (const i64 shift : {-1, 0, 1}) {
        if (tall)
            plot_line(page, area, x0 + shift, y0, x1 + shift, y1, colour);
        else
            plot_line(page, area, x0, y0 + shift, x1, y1 + shift, colour);
    }
}

namespace {

// A scan-line fill of one region. Pixels already filled are remembered apart from their colour:
// the fill colour may also occur inside the region (or be the border colour), so the page alone
// cannot tell them.
class RegionFill {
  public:
    RegionFill(Page& page, Rect area, std::uint8_t border, std::uint8_t fill)
        : page_(page), area_(area), border_(border), fill_(fill), width_(area.right - area.left + 1),
          filled_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(area.bottom - area.top + 1)) {}

    // Each pixel is pushed at most once from the row above and once from the row below, so the
    // stack never holds more than twice the area.
    void from(int x, int y) {
        stack_.push_back({x, y});
        while (!stack_.empty()) {
            const Seed seed = stack_.back();
            stack_.pop_back();
            if (!open(seed.x, seed.y)) continue;
            const auto [left, right] = fill_run(seed);
            for (const int ny : {seed.y - 1, seed.y + 1})
                if (ny >= area_.top && ny <= area_.bottom) push_runs(ny, left, right);
        }
    }

  private:
    struct Seed {
        int x;
        int y;
    };

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x - area_.left);
    }
    bool open(int x, int y) const { return !filled_[index(x, y)] && page_.get(x, y) != border_; }

    // Fills the open run of the seed's row that holds the seed; returns its ends.
    std::pair<int, int> fill_run(Seed seed) {
        int left = seed.x;
        while (left > area_.left && open(left - 1, seed.y))
            --left;
        int right = seed.x;
        while (right < area_.right && open(right + 1, seed.y))
            ++right;
        for (int x = left; x <= right; ++x) {
            page_.set(x, seed.y, fill_);
            filled_[index(x, seed.y)] = true;
        }
        return {left, right};
    }

    // Pushes the first pixel of each open run of row y between left and right.
    void push_runs(int y, int left, int right) {
        bool in_run = false;
        for (int x = left; x <= right; ++x) {
            const bool here = open(x, y);
            if (here && !in_run) stack_.push_back({x, y});
            in_run = here;
        }
    }

    Page& page_;
    const Rect area_;
    const std::uint8_t border_;
    const std::uint8_t fill_;
    const int width_;
    std::vector<bool> filled_;
    std::vector<Seed> stack_;
};

} // namespace

void flood_fill(Page& page, const Rect& clip, int x, int y, std::uint8_t border, std::uint8_t fill) {
    const Rect area = inside_page(clip);
    if (area.empty() || !area.contains(x, y) || page.get(x, y) == border) return;
    RegionFill(page, area, border, fill).from(x, y);
}

void draw_text(Page& page, const Rect& clip, int x, int y, std::string_view text, std::uint8_t colour) {
    const Rect area = inside_page(clip);
    if (area.empty()) return;
    const i64 top = std::max<i64>(y, area.top);
    const i64 bottom = std::min<i64>(i64{y} + 7, area.bottom);
    if (top > bottom) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const i64 gx = i64{x} + 8 * static_cast<i64>(i);
        if (gx > area.right) break;
        if (gx + 7 < area.left) continue;
        const Glyph& g = glyph(static_cast<unsigned char>(text[i]));
        const i64 left = std::max<i64>(gx, area.left);
        const i64 right = std::min<i64>(gx + 7, area.right);
        for (i64 py = top; py <= bottom; ++py) {
            const unsigned bits = g[static_cast<std::size_t>(py - y)];
            for (i64 px = left; px <= right; ++px)
                if (bits & (0x80u >> (px - gx))) page.set(static_cast<int>(px), static_cast<int>(py), colour);
        }
    }
}

} // namespace platform
