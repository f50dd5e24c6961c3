// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel drawing on a page, clipped to a rectangle. Coordinates are page pixels; a clip rectangle
// always lies inside the page. Coordinates may lie anywhere in the int range a 16-bit view can
// produce (and beyond): nothing outside the clip rectangle is ever touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/page.h"

namespace platform {

// One-pixel line from (x0, y0) to (x1, y1), both end points included; a line from a point to
// itself plots that pixel. Lights exactly those pixels of the unclipped line that lie inside
// `clip`, at a cost proportional to the pixels inside it, not to the line's length.
void draw_line(Page& page, const Rect& clip, int x0, int y0, int x1, int y1, std::uint8_t colour);

// The same line three pixels thick: the line itself and copies moved one pixel up and down, or
// left and right when the line is taller than it is wide. The ends are not lengthened.
void draw_thick_line(Page& page, const Rect& clip, int x0, int y0, int x1, int y1, std::uint8_t colour);

// Fills with `fill` the 4-connected region around (x, y), inside `clip`, bounded by pixels of
// colour `border`. Nothing happens when the seed lies outside `clip` or is itself of the border colour.
void flood_fill(Page& page, const Rect& clip, int x, int y, std::uint8_t border, std::uint8_t fill);

// Writes `text` with the built-in 8 x 8 font, its top-left corner at (x, y), each character
// 8 pixels right of the one before; only set glyph bits are drawn, clipped to `clip`.
void draw_text(Page& page, const Rect& clip, int x, int y, std::string_view text, std::uint8_t colour);

} // namespace platform
