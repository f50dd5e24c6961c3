// SPDX-License-Identifier: GPL-2.0-or-later
// A character cell's colours in the depth the terminal takes.
#pragma once

#include <cstdint>
#include <string>

#include "encoding.h"

namespace platform {

// The select-graphic-rendition sequence that gives the foreground (or the background) the page's
// colour `index`: exactly in true colour, the nearest of 256, or the standard colour of 16.
void put_colour(ColourDepth depth, bool foreground, std::uint8_t index, std::string& out);

// Sets the terminal's 16 colours to the page's (OSC 4), for a terminal that allows it; the
// standard colours of 16 then show exactly. kResetPalette gives the terminal its own back.
std::string ega_palette();
inline constexpr const char* kResetPalette = "\x1b]104\x1b\\";

} // namespace platform
