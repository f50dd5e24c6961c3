// SPDX-License-Identifier: GPL-2.0-or-later
// A picture made smaller than the page by votes: each of its pixels counts the page pixels of each
// colour that fall in it, and shows the colour drawn most.
#pragma once

#include <cstdint>

namespace platform {

// The colour of 16 counts: the one drawn most other than black, the higher on a tie, black only
// where nothing else is drawn, so that no line vanishes however small the picture.
template <typename Count> std::uint8_t colour_by_votes(const Count* votes) {
    std::uint8_t best = 0;
    for (std::uint8_t colour = 1; colour < 16; ++colour)
        if (votes[colour] > 0 && (best == 0 || votes[colour] >= votes[best])) best = colour;
    return best;
}

} // namespace platform
