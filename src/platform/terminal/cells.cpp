// SPDX-License-Identifier: GPL-2.0-or-later
#include "cells.h"

#include <algorithm>

#include "colours.h"
#include "control_sequences.h"

namespace platform {

void CellBlocks::set(Pen& pen, int foreground, int background, std::string& out) const {
    if (foreground >= 0 && pen.foreground != foreground)
        put_colour(colours_, true, static_cast<std::uint8_t>(foreground), out);
    if (pen.background != background) put_colour(colours_, false, static_cast<std::uint8_t>(background), out);
    if (foreground >= 0) pen.foreground = foreground;
    pen.background = background;
}

void CellBlocks::encode(const std::vector<std::uint8_t>& surface, int columns, int rows, std::string& out,
                        int row, int column) {
    const std::size_t parts = static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_);
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    Pen pen;
    if (columns != columns_ || shown_.size() != parts * cells) {
        // Nothing sent can be kept. Where erasing takes the background colour the screen is
        // cleared to black and only what is not black is sent; elsewhere every cell is.
        shown_.assign(parts * cells, erase_fills_ ? 0 : 0xFF);
        columns_ = columns;
        if (erase_fills_) {
            set(pen, -1, 0, out);
            out += kEraseScreen;
        }
    }
    if (across_ == 1)
        encode_cells<1>(surface, columns, rows, out, row, column, pen);
    else
        encode_cells<2>(surface, columns, rows, out, row, column, pen);
}

// A cell is one part wide (half-blocks) or two (quadrants), two parts tall; the loop is made for
// each, as it runs over every cell of every frame.
template <int across>
void CellBlocks::encode_cells(const std::vector<std::uint8_t>& surface, int columns, int rows,
                              std::string& out, int row, int column, Pen& pen) {
    constexpr std::size_t parts = 2 * across;
    const std::size_t width = static_cast<std::size_t>(columns) * across;
    int at_row = -1;
    int at_column = -1;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* upper = &surface[static_cast<std::size_t>(2 * r) * width];
        const std::uint8_t* lower = upper + width;
        std::uint8_t* shown =
            &shown_[parts * static_cast<std::size_t>(r) * static_cast<std::size_t>(columns)];
        for (int c = 0; c < columns; ++c, shown += parts) {
            const std::size_t x = static_cast<std::size_t>(c) * across;
            bool same = true;
            for (int dx = 0; dx < across; ++dx)
                same = same && shown[dx] == upper[x + static_cast<std::size_t>(dx)] &&
                       shown[across + dx] == lower[x + static_cast<std::size_t>(dx)];
            if (same) continue;
            for (int dx = 0; dx < across; ++dx) {
                shown[dx] = upper[x + static_cast<std::size_t>(dx)];
                shown[across + dx] = lower[x + static_cast<std::size_t>(dx)];
            }
            if (at_row != r || at_column != c) put_cursor(row + r, column + c, out);
            draw(shown, c, r, pen, out);
            at_row = r;
            // After the last column the cursor waits at it; the next cell is placed explicitly.
            at_column = c + 1 < columns ? c + 1 : -1;
        }
    }
}

unsigned CellBlocks::drawn_in(const std::uint8_t* parts, int column, int row, int k) const {
    if (page_ == nullptr) return 1u << (parts[k] & 15);
    return colours_drawn(*page_, *fit_, column * across_ + k % across_, row * down_ + k / across_);
}

bool quadrants_show_more(const TerminalSize& size) {
    const Fit halves = fit_cells(size, 1, 2);
    return halves.picture.width < kPageWidth || halves.picture.height < kPageHeight;
}

bool draws_quadrants(const TerminalAnswers& answers, const TerminalEnvironment& environment) {
    return answers.attributes && environment.not_utf8.empty() && !in_multiplexer(environment) &&
           !shows_nothing(environment) && environment.term.substr(0, 5) != "linux";
}

} // namespace platform
