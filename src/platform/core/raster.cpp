#include "raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "font8x8.h"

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

void fill_row(Page& page, Rect clip, i64 y, i64 xa, i64 xb, std::uint8_t colour) {
    if (y < clip.top || y > clip.bottom) return;
    const i64 left = std::max<i64>(std::min(xa, xb), clip.left);
    const i64 right = std::min<i64>(std::max(xa, xb), clip.right);
    if (left > right) return;
    std::memset(&page.pixels[static_cast<std::size_t>(y * kPageWidth + left)], colour,
                static_cast<std::size_t>(right - left + 1));
}

void fill_column(Page& page, Rect clip, i64 x, i64 ya, i64 yb, std::uint8_t colour) {
    if (x < clip.left || x > clip.right) return;
    const i64 top = std::max<i64>(std::min(ya, yb), clip.top);
    const i64 bottom = std::min<i64>(std::max(ya, yb), clip.bottom);
    if (top > bottom) return;
    for (i64 y = top; y <= bottom; ++y)
        page.set(static_cast<int>(x), static_cast<int>(y), colour);
}

// `clip` lies inside the page and is not empty. The end points are int values, or int values
// moved by one pixel across the major axis (thick lines), so each delta is below 2^32.
void plot_line(Page& page, Rect clip, i64 x0, i64 y0, i64 x1, i64 y1, std::uint8_t colour) {
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    if (dy == 0) return fill_row(page, clip, y0, x0, x1, colour);
    if (dx == 0) return fill_column(page, clip, x0, y0, y1, colour);

    const bool x_major = magnitude(dx) >= magnitude(dy);
    const i64 major0 = x_major ? x0 : y0;
    const i64 minor0 = x_major ? y0 : x0;
    const i64 major_delta = x_major ? dx : dy;
    const i64 minor_delta = x_major ? dy : dx;
    const i64 major_lo = x_major ? clip.left : clip.top;
    const i64 major_hi = x_major ? clip.right : clip.bottom;
    const i64 minor_lo = x_major ? clip.top : clip.left;
    const i64 minor_hi = x_major ? clip.bottom : clip.right;
    const i64 major_dir = major_delta > 0 ? 1 : -1;
    const i64 minor_dir = minor_delta > 0 ? 1 : -1;

    const LineSteps steps{static_cast<u64>(magnitude(major_delta)), static_cast<u64>(magnitude(minor_delta)),
                          minor_delta > 0 ? 1u : 0u};
    const i64 n = static_cast<i64>(steps.n);

    // Steps whose major coordinate lies inside the clip.
    i64 t0 = major_dir > 0 ? major_lo - major0 : major0 - major_hi;
    i64 t1 = major_dir > 0 ? major_hi - major0 : major0 - major_lo;
    t0 = std::max<i64>(t0, 0);
    t1 = std::min(t1, n);
    if (t0 > t1) return;

    // Of those, the steps whose minor offset keeps the minor coordinate inside the clip. A line
    // with both ends inside lies wholly inside, and needs none of this.
    i64 first = 0;
    i64 last = n;
    u64 q = 0;
    u64 r = 0;
    if (!holds(clip, x0, y0) || !holds(clip, x1, y1)) {
        const i64 k_lo = minor_dir > 0 ? minor_lo - minor0 : minor0 - minor_hi;
        const i64 k_hi = minor_dir > 0 ? minor_hi - minor0 : minor0 - minor_lo;
        first = steps.first_at_least(k_lo, t0, t1);
        last = steps.first_at_least(k_hi + 1, t0, t1) - 1;
        if (first > last) return;
        const u64 p = steps.a * static_cast<u64>(first);
        q = p / steps.n;
        r = p % steps.n;
    }
    for (i64 t = first; t <= last; ++t) {
        const i64 major = major0 + major_dir * t;
        const i64 minor = minor0 + minor_dir * static_cast<i64>(q + (steps.rounds_up(r) ? 1 : 0));
        const i64 x = x_major ? major : minor;
        const i64 y = x_major ? minor : major;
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

void flood_fill(Page& page, const Rect& clip, int x, int y, std::uint8_t border, std::uint8_t fill) {
    const Rect area = inside_page(clip);
    if (area.empty() || !area.contains(x, y) || page.get(x, y) == border) return;

    // Pixels already filled are remembered apart from their colour: the fill colour may also
    // occur inside the region (or be the border colour), so the page alone cannot tell them.
    const int width = area.right - area.left + 1;
    const int height = area.bottom - area.top + 1;
    std::vector<bool> filled(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto index = [&](int px, int py) {
        return static_cast<std::size_t>(py - area.top) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(px - area.left);
    };
    auto open = [&](int px, int py) { return !filled[index(px, py)] && page.get(px, py) != border; };

    // Each pixel is pushed at most once from the row above and once from the row below, so the
    // stack never holds more than twice the clip's area.
    struct Seed {
        int x;
        int y;
    };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        if (!open(seed.x, seed.y)) continue;
        int left = seed.x;
        while (left > area.left && open(left - 1, seed.y))
            --left;
        int right = seed.x;
        while (right < area.right && open(right + 1, seed.y))
            ++right;
        for (int px = left; px <= right; ++px) {
            page.set(px, seed.y, fill);
            filled[index(px, seed.y)] = true;
        }
        for (const int ny : {seed.y - 1, seed.y + 1}) {
            if (ny < area.top || ny > area.bottom) continue;
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                const bool here = open(px, ny);
                if (here && !in_run) stack.push_back({px, ny});
                in_run = here;
            }
        }
    }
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
