// SPDX-License-Identifier: GPL-2.0-or-later
#include "fit.h"

#include <array>

#include "present/votes.h"

namespace platform {

namespace {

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

bool cell_known(const TerminalSize& size) {
    return size.cell_width > 0 && size.cell_height > 0;
}

} // namespace

Fit fit_pixels(const TerminalSize& size, int rows) {
    const bool known = cell_known(size);
    const int cell_width = known ? size.cell_width : kAssumedCellWidth;
    const int cell_height = known ? size.cell_height : kAssumedCellHeight;
    return plan_fit(size.columns * cell_width, rows * cell_height, 1, 1);
}

Fit fit_cells(const TerminalSize& size, int across, int down) {
    const bool known = cell_known(size);
    const int cell_width = known ? size.cell_width : kAssumedCellWidth;
    const int cell_height = known ? size.cell_height : kAssumedCellHeight;
    // A part is cell_width / across wide and cell_height / down tall.
    return plan_fit(size.columns * across, size.rows * down, cell_width * down, cell_height * across);
}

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
            if (rows.last - rows.first == 1 && columns.last - columns.first == 1) {
                out[x] = page.get(columns.first, rows.first) & 15;
                continue;
            }
            std::array<int, 16> drawn{};
            for (int py = rows.first; py < rows.last; ++py)
                for (int px = columns.first; px < columns.last; ++px)
                    ++drawn[page.get(px, py) & 15];
            out[x] = colour_by_votes(drawn.data());
        }
    }
}

} // namespace platform
