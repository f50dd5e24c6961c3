// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 4:3 picture goes on a terminal's surface (its pixels, or its cells' halves) and which
// page pixels each unit of the surface shows.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/page.h"
#include "present/scaling.h"

namespace platform {

// Page pixels first to last - 1 along one axis.
struct Span {
    int first = 0;
    int last = 0;
};

// Where the surface and the picture lie on the terminal.
struct FitPlace {
    int width = 0; // the whole surface, in units
    int height = 0;
    int row = 0; // the terminal's cell at the surface's top left corner, from 0
    int column = 0;
    int spare_row = -1;    // a row of the terminal the surface leaves out, painted black, or -1
    int spare_columns = 0; // ... in the cells from `column` under the surface, this many
    int cell_width = 1;    // units in a terminal cell, across and down
    int cell_height = 1;
    Placement picture; // the largest 4:3 rectangle, centred
};

struct Fit : FitPlace {
    std::vector<Span> columns; // for each column of the picture
    std::vector<Span> rows;    // for each row of the picture
};

// A surface of width x height units, each unit_width x unit_height in shape (any scale). Where the
// picture has as many units as the page has pixels or more, each unit shows the page pixel under
// its centre, so each page pixel's centre shows that pixel; where it has fewer, each unit stands
// for its whole block of page pixels.
Fit plan_fit(int width, int height, int unit_width, int unit_height);

// The terminal's size as the picture is fitted to it.
struct TerminalSize {
    int columns = 80;
    int rows = 24;
    int cell_width = 0; // pixels, 0 when unknown
    int cell_height = 0;
    int sixel_width = 0; // the largest sixel image the terminal draws, in pixels; 0 when it says none
    int sixel_height = 0;
};

// What a surface may cost, whatever size the terminal says it has: pixels up to an 8K screen's
// worth, no side longer than its width; cells up to 1024 x 512, which have more parts than the page
// has pixels. A larger terminal shows the picture on a surface of that size in its middle.
inline constexpr long kMaxSurfaceSide = 7680;
inline constexpr long kMaxSurfacePixels = 7680L * 4320;
inline constexpr int kMaxSurfaceColumns = 1024;
inline constexpr int kMaxSurfaceRows = 512;

// A surface of the terminal's pixels in its first `rows` rows; cells of 8 x 16 pixels when the
// terminal tells none. Where the terminal draws no image as large (`largest_width` x
// `largest_height`, 0 for no limit), the surface is the whole cells within that, in the middle.
Fit fit_pixels(const TerminalSize& size, int rows, int largest_width = 0, int largest_height = 0);
// A surface of parts of cells, `across` x `down` parts to a cell, each the cell's shape divided.
Fit fit_cells(const TerminalSize& size, int across, int down);

// The middle of the terminal's cell (column, row), both from 0, in page pixels; beside the picture
// it is beyond the page's edges. False where the fit has no picture.
bool cell_on_page(const FitPlace& fit, int column, int row, double& x, double& y);

// The surface as colour indices, width x height: black around the picture; in it, each unit the
// colour drawn most in its block other than black, black only when nothing is drawn there, so no
// line vanishes however small the surface.
void draw_fit(const Page& page, const Fit& fit, std::vector<std::uint8_t>& surface);

// The colours drawn in the page pixels that unit (x, y) of the surface stands for, bit c for colour
// c: black alone outside the picture.
unsigned colours_drawn(const Page& page, const Fit& fit, int x, int y);

// draw_fit's surface kept from frame to frame: a page drawn for the fit drawn before reduces again
// only the units whose page pixels changed since.
class FitSurface {
  public:
    const std::vector<std::uint8_t>& draw(const Page& page, const Fit& fit);

  private:
    Page drawn_; // the page the surface shows
    int width_ = 0;
    int height_ = 0;
    Placement picture_;
    std::vector<std::uint8_t> surface_;
};

} // namespace platform
