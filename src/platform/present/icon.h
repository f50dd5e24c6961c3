// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon, drawn from the picture it starts with.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/page.h"

namespace platform {

// The part of the page that holds anything but black, shrunk (or grown) at the 4:3 pixel shape to
// fit `size` x `size` pixels, as 0xAARRGGBB rows, on black. Empty when the page is all black.
std::vector<std::uint32_t> draw_icon(const Page& page, int size);

} // namespace platform
