// SPDX-License-Identifier: GPL-2.0-or-later
// Half-blocks: each cell an upper half block, its foreground the upper half-cell's colour and its
// background the lower's.
#include "cells.h"

namespace platform {

namespace {

constexpr const char* kUpperHalf = "\xE2\x96\x80";

} // namespace

void HalfBlocks::draw(const std::uint8_t* parts, int, int, Pen& pen, std::string& out) const {
    const std::uint8_t top = parts[0];
    const std::uint8_t bottom = parts[1];
    if (top == bottom) {
        // One colour: a space in the background colour does, whatever the foreground.
        set(pen, -1, bottom, out);
        out += ' ';
    } else {
        set(pen, top, bottom, out);
        out += kUpperHalf;
    }
}

std::unique_ptr<Encoder> make_half_blocks(ColourDepth colours, bool erase_fills) {
    return std::make_unique<HalfBlocks>(colours, erase_fills);
}

} // namespace platform
