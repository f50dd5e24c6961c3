// SPDX-License-Identifier: GPL-2.0-or-later
// Quadrants: each cell a block character of its four quarters, in two colours.
#include <array>

#include "cells.h"
#include "present/votes.h"

namespace platform {

namespace {

// The character whose foreground covers the quarters of `mask`: 1 the upper left, 2 the upper
// right, 4 the lower left, 8 the lower right.
constexpr std::array<const char*, 16> kQuadrant = {
    " ",
    "\xE2\x96\x98",
    "\xE2\x96\x9D",
    "\xE2\x96\x80",
    "\xE2\x96\x96",
    "\xE2\x96\x8C",
    "\xE2\x96\x9E",
    "\xE2\x96\x9B",
    "\xE2\x96\x97",
    "\xE2\x96\x9A",
    "\xE2\x96\x90",
    "\xE2\x96\x9C",
    "\xE2\x96\x84",
    "\xE2\x96\x99",
    "\xE2\x96\x9F",
    "\xE2\x96\x88",
};

// Of the colours drawn in each quarter's block (`drawn`, black only where nothing else is), two
// that show one in every quarter, and for each quarter the one it shows: its own (`parts`) where it
// is one of them. The pair that keeps most quarters their own; false where no two do.
bool pair_for_blocks(const std::uint8_t* parts, const std::array<unsigned, 4>& drawn,
                     std::array<std::uint8_t, 4>& shown) {
    int best = -1;
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) {
            const unsigned pair = (1u << a) | (1u << b);
            int own = 0;
            bool fits = true;
            for (int k = 0; k < 4 && fits; ++k) {
                fits = (drawn[static_cast<std::size_t>(k)] & pair) != 0;
                own += (pair >> parts[k] & 1u) != 0;
            }
            if (!fits || own <= best) continue;
            best = own;
            for (int k = 0; k < 4; ++k) {
                const unsigned d = drawn[static_cast<std::size_t>(k)];
                shown[static_cast<std::size_t>(k)] =
                    (pair >> parts[k] & 1u) != 0 ? parts[k]
                                                 : static_cast<std::uint8_t>((d >> a & 1u) != 0 ? a : b);
            }
        }
    return best >= 0;
}

} // namespace

void Quadrants::draw(const std::uint8_t* given, int column, int row, Pen& pen, std::string& out) const {
    std::array<int, 16> drawn{};
    for (int k = 0; k < 4; ++k)
        ++drawn[given[k] & 15];
    int colours = 0;
    for (const int n : drawn)
        colours += n > 0;
    // More than two colours: where two show a colour drawn in every quarter's block, those.
    std::array<std::uint8_t, 4> fitted{};
    const std::uint8_t* parts = given;
    if (colours > 2) {
        std::array<unsigned, 4> blocks{};
        for (int k = 0; k < 4; ++k) {
            const unsigned d = drawn_in(given, column, row, k);
            blocks[static_cast<std::size_t>(k)] = (d & ~1u) != 0 ? d & ~1u : 1u;
        }
        if (pair_for_blocks(given, blocks, fitted)) {
            parts = fitted.data();
            drawn.fill(0);
            for (int k = 0; k < 4; ++k)
                ++drawn[parts[k]];
        }
    }
    const std::uint8_t first = colour_by_votes(drawn.data());
    // The other colour: the one drawn most of the rest, black before another on a tie.
    int second = -1;
    for (int c = 0; c < 16; ++c)
        if (c != first && drawn[static_cast<std::size_t>(c)] > 0 &&
            (second < 0 || drawn[static_cast<std::size_t>(c)] > drawn[static_cast<std::size_t>(second)]))
            second = c;
    if (second < 0) {
        // One colour: a space in the background colour does, whatever the foreground.
        set(pen, -1, first, out);
        out += ' ';
        return;
    }
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        if (parts[k] != second) mask |= 1 << k;
    // Either colour can be the foreground, the character turned about: the one that changes fewer
    // colours is taken.
    const int keep = (pen.foreground == first) + (pen.background == second);
    const int swap = (pen.foreground == second) + (pen.background == first);
    if (swap > keep) {
        set(pen, second, first, out);
        out += kQuadrant[static_cast<std::size_t>(~mask & 15)];
    } else {
        set(pen, first, second, out);
        out += kQuadrant[static_cast<std::size_t>(mask)];
    }
}

std::unique_ptr<Encoder> make_quadrants(ColourDepth colours, bool erase_fills) {
    return std::make_unique<Quadrants>(colours, erase_fills);
}

} // namespace platform
