// SPDX-License-Identifier: GPL-2.0-or-later
// How far the picture moved between two pages along one axis, for a drag to follow the pointer:
// one pan key moves the picture by the magnification, which only the program knows.
#pragma once

#include "graphics/page.h"

namespace platform {

// The distance in page pixels (positive right or down) by which `keys` pan keys (non-zero, the
// sign their way) moved the picture of `before` across (`across`) or down to show `after`: a
// whole number of steps of the same length each, the one under which most of the lit pixels that
// changed fall on their own colour in the other page. 0 when no such move is seen (nothing
// changed, or the keys moved the picture by less than their steps, at an edge).
int picture_shift(const Page& before, const Page& after, bool across, int keys);

} // namespace platform
