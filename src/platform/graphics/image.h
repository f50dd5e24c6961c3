// SPDX-License-Identifier: GPL-2.0-or-later
// The image format of getimage/putimage for the 16-colour mode: two little-endian 16-bit words
// (width - 1, height - 1), then for each row four one-bit colour planes (plane 0 = bit 0 of the
// colour index first), each plane row padded to whole bytes, leftmost pixel in the high bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/page.h"

namespace platform {

// Bytes a buffer needs for the rectangle (inclusive corners): the header, the plane rows and two
// spare bytes, as the original graphics layer reported it (7,846 for 153 x 98).
std::size_t image_size(int left, int top, int right, int bottom);

// Copies the rectangle of `page` into `buffer`. The rectangle must lie inside the page.
void get_image(const Page& page, int left, int top, int right, int bottom, std::uint8_t* buffer);

// Copies `buffer` onto `page` with its top-left corner at (left, top), replacing the pixels there;
// pixels falling outside `clip` are left alone.
void put_image(Page& page, const Rect& clip, int left, int top, const std::uint8_t* buffer);

} // namespace platform
