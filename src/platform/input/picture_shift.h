// SPDX-License-Identifier: GPL-2.0-or-later
// How far the picture moved between two pages along one axis, for a drag to follow the pointer:
// one pan key moves the picture by the magnification, which only the program knows.
#pragma once

#include "graphics/page.h"

namespace platform {

// The distance in page pixels (positive right or down) by which `after` shows the picture of
// `before` moved across (`across`) or down: the shift that best matches the pages' counts of lit
// pixels per column (or row), over at least half the page. 0 when they match best unmoved, or
// when neither page has anything lit.
int picture_shift(const Page& before, const Page& after, bool across);

} // namespace platform
