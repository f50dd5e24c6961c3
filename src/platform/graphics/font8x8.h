// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in 8 x 8 font: printable ASCII (32-126). Row 0 is the top; bit 7 of a row is its
// leftmost pixel. Characters outside that range are drawn as blanks.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph(unsigned char c);

} // namespace platform
