// SPDX-License-Identifier: GPL-2.0-or-later
// Coloured spaces: each cell a space whose background is the colour drawn in its two halves.
#include <array>

#include "cells.h"
#include "present/votes.h"

namespace platform {

void Spaces::draw(const std::uint8_t* parts, int, int, Pen& pen, std::string& out) const {
    std::array<int, 16> drawn{};
    ++drawn[parts[0] & 15];
    ++drawn[parts[1] & 15];
    set(pen, -1, colour_by_votes(drawn.data()), out);
    out += ' ';
}

std::unique_ptr<Encoder> make_spaces(ColourDepth colours, bool erase_fills) {
    return std::make_unique<Spaces>(colours, erase_fills);
}

} // namespace platform
