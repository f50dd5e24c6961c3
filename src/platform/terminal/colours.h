// SPDX-License-Identifier: GPL-2.0-or-later
// A character cell's colours in the depth the terminal takes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "encoding.h"

namespace platform {

// The select-graphic-rendition sequence that gives the foreground (or the background) the page's
// colour `index`: exactly in true colour, the nearest of 256, or the standard colour of 16.
void put_colour(ColourDepth depth, bool foreground, std::uint8_t index, std::string& out);

// Sets the terminal's 16 colours to the page's (OSC 4), for a terminal that allows it; the
// standard colours of 16 then show exactly.
std::string ega_palette();

// Gives the terminal back its 16 colours as it reported them (`reported[n]` the colour of its entry
// n, as "rgb:..."), and its own default for each entry it did not report.
std::string palette_given_back(const std::array<std::string, 16>& reported);

} // namespace platform
