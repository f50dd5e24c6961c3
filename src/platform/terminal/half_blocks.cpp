// SPDX-License-Identifier: GPL-2.0-or-later
// Half-blocks: each cell an upper half block, its foreground the upper half-cell's colour and its
// background the lower's (a space in the background colour when both are one colour). Only cells
// that changed are sent; colours only when they change.
#include "colours.h"
#include "control_sequences.h"
#include "encoders.h"

namespace platform {

namespace {

constexpr const char* kUpperHalf = "\xE2\x96\x80";

} // namespace

void HalfBlocks::encode(const std::vector<std::uint8_t>& surface, int columns, int rows, std::string& out) {
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    int foreground = -1;
    int background = -1;
    if (columns != columns_ || shown_.size() != 2 * cells) {
        // Nothing sent can be kept. Where erasing takes the background colour the screen is
        // cleared to black and only what is not black is sent; elsewhere every cell is.
        shown_.assign(2 * cells, erase_fills_ ? 0 : 0xFF);
        columns_ = columns;
        if (erase_fills_) {
            put_colour(colours_, false, 0, out);
            background = 0;
            out += kEraseScreen;
        }
    }
    int at_row = -1;
    int at_column = -1;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* top =
            &surface[static_cast<std::size_t>(2 * r) * static_cast<std::size_t>(columns)];
        const std::uint8_t* bottom = top + columns;
        for (int c = 0; c < columns; ++c) {
            std::uint8_t* shown =
                &shown_[2 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                             static_cast<std::size_t>(c))];
            if (shown[0] == top[c] && shown[1] == bottom[c]) continue;
            shown[0] = top[c];
            shown[1] = bottom[c];
            if (at_row != r || at_column != c) put_cursor(r, c, out);
            if (top[c] == bottom[c]) {
                // One colour: a space in the background colour does, whatever the foreground.
                if (background != bottom[c]) put_colour(colours_, false, bottom[c], out);
                background = bottom[c];
                out += ' ';
            } else {
                if (foreground != top[c]) put_colour(colours_, true, top[c], out);
                if (background != bottom[c]) put_colour(colours_, false, bottom[c], out);
                foreground = top[c];
                background = bottom[c];
                out += kUpperHalf;
            }
            at_row = r;
            // After the last column the cursor waits at it; the next cell is placed explicitly.
            at_column = c + 1 < columns ? c + 1 : -1;
        }
    }
}

std::unique_ptr<Encoder> make_half_blocks(ColourDepth colours, bool erase_fills) {
    return std::make_unique<HalfBlocks>(colours, erase_fills);
}

} // namespace platform
