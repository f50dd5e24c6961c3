// SPDX-License-Identifier: GPL-2.0-or-later
#include "fit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "present/votes.h"

namespace platform {

namespace {

// With fewer units than page pixels the spans tile the page: each ends where the next begins and
// none is empty. Three units over 10 pixels get 0-3, 3-6 and 6-10, the end being exclusive. With
// as many units or more, each span is one pixel, and neighbouring units may share it.
std::vector<Span> spans(int units, int page) {
    std::vector<Span> out(static_cast<std::size_t>(units));
    for (int u = 0; u < units; ++u) {
        Span& s = out[static_cast<std::size_t>(u)];
        if (units >= page) {
            s.first = pixel_under_centre(u, units, page);
            s.last = s.first + 1;
        } else {
            s.first = static_cast<int>(static_cast<long>(u) * page / units);
            s.last = static_cast<int>(static_cast<long>(u + 1) * page / units);
        }
    }
    return out;
}

// Cells of this many pixels are assumed when the terminal tells none.
constexpr int kAssumedCellWidth = 8;
constexpr int kAssumedCellHeight = 16;
// No cell is taken as larger than a terminal's size in pixels can say.
constexpr int kLargestCell = 65535;

struct Cell {
    int width;
    int height;
};

// Width and height are believed only together: if either is missing, both assumed values are used,
// so the cell's shape never mixes a told side with an assumed one.
Cell cell_of(const TerminalSize& size) {
    if (size.cell_width <= 0 || size.cell_height <= 0) return {kAssumedCellWidth, kAssumedCellHeight};
    return {std::min(size.cell_width, kLargestCell), std::min(size.cell_height, kLargestCell)};
}

// The colour of one unit of the picture standing for a block of page pixels, by their votes.
std::uint8_t block_colour(const Page& page, Span rows, Span columns) {
    const std::size_t width = static_cast<std::size_t>(columns.last - columns.first);
    const std::uint8_t* top = &page.pixels[static_cast<std::size_t>(rows.first) * kPageWidth +
                                           static_cast<std::size_t>(columns.first)];
    const std::uint8_t* end = top + static_cast<std::size_t>(rows.last - rows.first) * kPageWidth;
    // Most blocks hold one colour besides black, or none: that colour wins whatever the counts.
    unsigned colours = 0;
    for (const std::uint8_t* row = top; row < end; row += kPageWidth)
        for (std::size_t x = 0; x < width; ++x)
            colours |= 1u << (row[x] & 15);
    // Bit 0, black, is dropped. Clearing the lowest set bit of the rest then leaves 0 only when at
    // most one other colour is there. A block of colours 0 and 4 gives 10001 in binary, then
    // 10000, and so colour 4.
    const unsigned drawn_colours = colours & ~1u;
    if ((drawn_colours & (drawn_colours - 1)) == 0)
        return static_cast<std::uint8_t>(drawn_colours == 0 ? 0 : std::countr_zero(drawn_colours));
    // Two or more colours besides black compete here, so the pixels are counted in a second pass.
    std::array<int, 16> drawn{};
    for (const std::uint8_t* row = top; row < end; row += kPageWidth)
        for (std::size_t x = 0; x < width; ++x)
            ++drawn[row[x] & 15];
    return colour_by_votes(drawn.data());
}

// Units first to last - 1 of row y of the picture, drawn on the surface.
void draw_units(const Page& page, const Fit& fit, int y, std::size_t first, std::size_t last,
                std::vector<std::uint8_t>& surface) {
    // Here y, first and last count from the picture's corner, not the surface's; the offset in
    // `out` adds the margins.
    const Span rows = fit.rows[static_cast<std::size_t>(y)];
    std::uint8_t* out =
        &surface[static_cast<std::size_t>(fit.picture.y + y) * static_cast<std::size_t>(fit.width) +
                 static_cast<std::size_t>(fit.picture.x)];
    // A picture at least as wide as the page has one-pixel column spans, so with a one-pixel row
    // span there is nothing to vote on. The copy gives what block_colour would, without its work
    // for each unit.
    if (rows.last - rows.first == 1 && fit.picture.width >= kPageWidth) {
        // Each unit one page pixel.
        const std::uint8_t* row = &page.pixels[static_cast<std::size_t>(rows.first) * kPageWidth];
        for (std::size_t x = first; x < last; ++x)
            out[x] = row[fit.columns[x].first] & 15;
        return;
    }
    for (std::size_t x = first; x < last; ++x)
        out[x] = block_colour(page, rows, fit.columns[x]);
}

// The largest whole number of cells within `largest` pixels, or those pixels where they hold no
// whole cell; no limit for 0.
long whole_cells_within(int largest, int cell) {
    // A limit of 1000 pixels with cells of 16 gives 62 cells, or 992 pixels; a limit of 10 holds
    // no whole cell and stays 10.
    if (largest <= 0) return kMaxSurfaceSide;
    return largest >= cell ? static_cast<long>(largest / cell) * cell : largest;
}

} // namespace

Fit fit_pixels(const TerminalSize& size, int rows, int largest_width, int largest_height) {
    const Cell cell = cell_of(size);
    const long screen_width = static_cast<long>(std::max(0, size.columns)) * cell.width;
    const long screen_height = static_cast<long>(std::max(0, rows)) * cell.height;
    long width = std::min({screen_width, kMaxSurfaceSide, whole_cells_within(largest_width, cell.width)});
    long height = std::min({screen_height, kMaxSurfaceSide, whole_cells_within(largest_height, cell.height)});
    // Beyond the pixels' bound the screen's shorter side gives way: the picture is wider than tall.
    if (width * height > kMaxSurfacePixels) {
        // The product is over the bound, so neither side is 0 and the division is defined. A
        // screen of 5000 x 7000 pixels keeps its height and gets a width of 33177600 / 7000 =
        // 4739.
        if (screen_width >= screen_height)
            height = kMaxSurfacePixels / width;
        else
            width = kMaxSurfacePixels / height;
    }
    Fit fit = plan_fit(static_cast<int>(width), static_cast<int>(height), 1, 1);
    // A smaller surface than the screen goes in its middle, at a cell's corner.
    fit.column = static_cast<int>((screen_width - width) / 2 / cell.width);
    // Dividing by the cell last rounds down to a whole cell, because the cursor can only be put at
    // a cell's corner.
    fit.row = static_cast<int>((screen_height - height) / 2 / cell.height);
    // The width is rounded up to whole cells, so a partly covered last cell counts, then cut at
    // the terminal's right edge. spare_row keeps its -1 here, so these columns matter only once a
    // caller names a row.
    fit.spare_columns = static_cast<int>(
        std::min<long>((width + cell.width - 1) / cell.width, std::max(0, size.columns) - fit.column));
    fit.cell_width = cell.width;
    fit.cell_height = cell.height;
    return fit;
}

// The unit's shape is given as a ratio, both sides multiplied by across * down to stay whole
// numbers. Half-blocks (1 x 2) in a cell of 8 x 16 pass 16 and 16, a square unit, which is right
// for parts of 8 x 8 pixels.
Fit fit_cells(const TerminalSize& size, int across, int down) {
    const Cell cell = cell_of(size);
    const int columns = std::clamp(size.columns, 0, kMaxSurfaceColumns);
    const int rows = std::clamp(size.rows, 0, kMaxSurfaceRows);
    // A part is cell.width / across wide and cell.height / down tall.
    Fit fit = plan_fit(columns * across, rows * down, cell.width * down, cell.height * across);
    fit.column = (std::max(0, size.columns) - columns) / 2;
    fit.row = (std::max(0, size.rows) - rows) / 2;
    // These are parts to a cell, not pixels, since the surface's units are parts here;
    // cell_on_page relies on that.
    fit.cell_width = across;
    fit.cell_height = down;
    return fit;
}

// A side or unit that is not positive gives the default fit, with no surface and no spans, so
// draw_fit then draws nothing.
Fit plan_fit(int width, int height, int unit_width, int unit_height) {
    Fit fit;
    if (width <= 0 || height <= 0 || unit_width <= 0 || unit_height <= 0) return fit;
    fit.width = width;
    fit.height = height;
    fit.picture = letterbox(width, height, unit_width, unit_height);
    fit.columns = spans(fit.picture.width, kPageWidth);
    fit.rows = spans(fit.picture.height, kPageHeight);
    return fit;
}

// The 0.5 takes the cell's middle. With the surface at column 10 and 8 units to a cell, column 10
// lies 4 units from the surface's left edge, from which the picture's own margin is taken. When
// the result is false, x and y are left untouched.
bool cell_on_page(const FitPlace& fit, int column, int row, double& x, double& y) {
    const Placement& p = fit.picture;
    if (p.width <= 0 || p.height <= 0) return false;
    const double across = (column - fit.column + 0.5) * fit.cell_width - p.x;
    const double down = (row - fit.row + 0.5) * fit.cell_height - p.y;
    x = across * kPageWidth / p.width;
    y = down * kPageHeight / p.height;
    return true;
}

// Filling with 0 first is what makes the margins black, since draw_units writes only inside the
// picture.
void draw_fit(const Page& page, const Fit& fit, std::vector<std::uint8_t>& surface) {
    surface.assign(static_cast<std::size_t>(fit.width) * static_cast<std::size_t>(fit.height), 0);
    for (int y = 0; y < fit.picture.height; ++y)
        draw_units(page, fit, y, 0, fit.columns.size(), surface);
}

// Black's bit is set too wherever the block holds black, even when draw_fit would show another
// colour there.
unsigned colours_drawn(const Page& page, const Fit& fit, int x, int y) {
    const int px = x - fit.picture.x;
    const int py = y - fit.picture.y;
    if (px < 0 || py < 0 || px >= fit.picture.width || py >= fit.picture.height) return 1;
    const Span rows = fit.rows[static_cast<std::size_t>(py)];
    const Span columns = fit.columns[static_cast<std::size_t>(px)];
    unsigned colours = 0;
    for (int row = rows.first; row < rows.last; ++row)
        for (int column = columns.first; column < columns.last; ++column)
            colours |= 1u << (page.get(column, row) & 15);
    return colours;
}

// The result refers to the member surface, so the next call changes it. The spans follow from the
// picture's size, so comparing sizes and positions is enough to know that the old surface still
// fits. An empty surface, as on the first call, is drawn in full.
const std::vector<std::uint8_t>& FitSurface::draw(const Page& page, const Fit& fit) {
    const Placement& p = fit.picture;
    if (fit.width != width_ || fit.height != height_ || p.x != picture_.x || p.y != picture_.y ||
        p.width != picture_.width || p.height != picture_.height || surface_.empty()) {
        draw_fit(page, fit, surface_);
        drawn_ = page;
        width_ = fit.width;
        height_ = fit.height;
        picture_ = p;
        return surface_;
    }
    // The columns that changed in each page row, first to last - 1.
    std::array<Span, kPageHeight> changed{};
    bool any = false;
    for (int py = 0; py < kPageHeight; ++py) {
        const std::uint8_t* now = &page.pixels[static_cast<std::size_t>(py) * kPageWidth];
        std::uint8_t* before = &drawn_.pixels[static_cast<std::size_t>(py) * kPageWidth];
        if (std::memcmp(now, before, kPageWidth) == 0) continue;
        int first = 0;
        // memcmp has found a difference in this row, so both this scan and the one from the right
        // stop inside it without a bounds check.
        while (now[first] == before[first])
            ++first;
        int last = kPageWidth;
        while (now[last - 1] == before[last - 1])
            --last;
        // The kept page is brought up to date as the differences are found, ready for the next
        // frame's comparison.
        std::memcpy(before + first, now + first, static_cast<std::size_t>(last - first));
        changed[static_cast<std::size_t>(py)] = {first, last};
        any = true;
    }
    if (!any) return surface_;
    for (int y = 0; y < p.height; ++y) {
        const Span rows = fit.rows[static_cast<std::size_t>(y)];
        // Starting inside out, with first at the far edge and last at 0, lets min and max build
        // the union; if no row changed it stays inside out and the row is skipped.
        Span columns{kPageWidth, 0};
        for (int py = rows.first; py < rows.last; ++py) {
            const Span c = changed[static_cast<std::size_t>(py)];
            // An unchanged row's span is 0 to 0 and would wrongly pull the union's start to the
            // left edge.
            if (c.first == c.last) continue;
            columns.first = std::min(columns.first, c.first);
            columns.last = std::max(columns.last, c.last);
        }
        if (columns.first >= columns.last) continue;
        // The units' columns go left to right: those meeting the changed ones are side by side.
        const auto meets = [&](const Span& s) { return s.last <= columns.first; };
        const auto first = std::partition_point(fit.columns.begin(), fit.columns.end(), meets);
        auto last = first;
        // With spans 0-3, 3-6 and 6-10 and changed columns 4 to 6 (last is 7), the search passes
        // the first span and this loop takes the other two. In an enlarged picture it takes every
        // unit that repeats a changed pixel.
        while (last != fit.columns.end() && last->first < columns.last)
            ++last;
        draw_units(page, fit, y, static_cast<std::size_t>(first - fit.columns.begin()),
                   static_cast<std::size_t>(last - fit.columns.begin()), surface_);
    }
    return surface_;
}

} // namespace platform
