// SPDX-License-Identifier: GPL-2.0-or-later
#include "fit.h"

#include <algorithm>
#include <array>

#include "present/votes.h"

namespace platform {

namespace {

// With at least as many units as page pixels, each span holds one pixel. With fewer, neighbouring
// spans share their boundary, so the blocks cover the page without gap or overlap, and none is
// empty. For 4 units over 10 pixels they are 0-2, 2-5, 5-7 and 7-10, the end excluded.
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

// Both sizes must be known: if either is missing, the assumed pair replaces both, so the cell's
// shape is never a mix of told and assumed. The result is always positive, which the divisions in
// fit_pixels rely on.
Cell cell_of(const TerminalSize& size) {
    if (size.cell_width <= 0 || size.cell_height <= 0) return {kAssumedCellWidth, kAssumedCellHeight};
    return {std::min(size.cell_width, kLargestCell), std::min(size.cell_height, kLargestCell)};
}

} // namespace

Fit fit_pixels(const TerminalSize& size, int rows) {
    const Cell cell = cell_of(size);
    const long screen_width = static_cast<long>(std::max(0, size.columns)) * cell.width;
    const long screen_height = static_cast<long>(std::max(0, rows)) * cell.height;
    long width = std::min(screen_width, kMaxSurfaceSide);
    long height = std::min(screen_height, kMaxSurfaceSide);
    // Beyond the pixels' bound the screen's shorter side gives way: the picture is wider than tall.
    if (width * height > kMaxSurfacePixels) {
        // A screen of 7680 x 7680 pixels keeps its width and gets a height of 33177600 / 7680 =
        // 4320. One of 5000 x 10000 is first cut to 5000 x 7680, then to a width of 4320.
        if (screen_width >= screen_height)
            height = kMaxSurfacePixels / width;
        else
            width = kMaxSurfacePixels / height;
    }
    Fit fit = plan_fit(static_cast<int>(width), static_cast<int>(height), 1, 1);
    // A smaller surface than the screen goes in its middle, at a cell's corner.
    fit.column = static_cast<int>((screen_width - width) / 2 / cell.width);
    fit.row = static_cast<int>((screen_height - height) / 2 / cell.height);
    return fit;
}

// Multiplying a part's two sides by across * down gives its shape in whole numbers. With 1 x 2
// parts, an 8 x 16 cell gives 16 x 16, a square, and 80 x 24 cells become a surface of 80 x 48
// units.
Fit fit_cells(const TerminalSize& size, int across, int down) {
    const Cell cell = cell_of(size);
    const int columns = std::clamp(size.columns, 0, kMaxSurfaceColumns);
    const int rows = std::clamp(size.rows, 0, kMaxSurfaceRows);
    // A part is cell.width / across wide and cell.height / down tall.
    Fit fit = plan_fit(columns * across, rows * down, cell.width * down, cell.height * across);
    // This is 0 unless the clamp cut the columns: 1100 of them leave a surface of 1024 that starts
    // at column 38.
    fit.column = (std::max(0, size.columns) - columns) / 2;
    fit.row = (std::max(0, size.rows) - rows) / 2;
    return fit;
}

// Leaves row and column at 0 for the callers to set. An empty surface or unit gives a default Fit,
// with zero sizes and no spans.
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

void draw_fit(const Page& page, const Fit& fit, std::vector<std::uint8_t>& surface) {
    surface.assign(static_cast<std::size_t>(fit.width) * static_cast<std::size_t>(fit.height), 0);
    for (int y = 0; y < fit.picture.height; ++y) {
        const Span rows = fit.rows[static_cast<std::size_t>(y)];
        std::uint8_t* out =
            &surface[static_cast<std::size_t>(fit.picture.y + y) * static_cast<std::size_t>(fit.width) +
                     static_cast<std::size_t>(fit.picture.x)];
        for (int x = 0; x < fit.picture.width; ++x) {
            const Span columns = fit.columns[static_cast<std::size_t>(x)];
            // A block of one pixel needs no vote, so its colour is taken directly, black included.
            if (rows.last - rows.first == 1 && columns.last - columns.first == 1) {
                out[x] = page.get(columns.first, rows.first) & 15;
                continue;
            }
            // One counter for each colour index. The mask with 15 keeps every page value inside
            // this array.
            std::array<int, 16> drawn{};
            for (int py = rows.first; py < rows.last; ++py)
                for (int px = columns.first; px < columns.last; ++px)
                    ++drawn[page.get(px, py) & 15];
            out[x] = colour_by_votes(drawn.data());
        }
    }
}

} // namespace platform
