// SPDX-License-Identifier: GPL-2.0-or-later
#include "cells.h"

#include <algorithm>
#include <string_view>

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
    const std::size_t width = static_cast<std::size_t>(columns) * static_cast<std::size_t>(across_);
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
    std::uint8_t cell[4];
    int at_row = -1;
    int at_column = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (std::size_t k = 0; k < parts; ++k)
                cell[k] = surface[(static_cast<std::size_t>(r) * static_cast<std::size_t>(down_) +
                                   k / static_cast<std::size_t>(across_)) *
                                      width +
                                  static_cast<std::size_t>(c) * static_cast<std::size_t>(across_) +
                                  k % static_cast<std::size_t>(across_)];
            std::uint8_t* shown =
                &shown_[parts * (static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                                 static_cast<std::size_t>(c))];
            if (std::equal(cell, cell + parts, shown)) continue;
            std::copy(cell, cell + parts, shown);
            if (at_row != r || at_column != c) put_cursor(row + r, column + c, out);
            draw(cell, pen, out);
            at_row = r;
            // After the last column the cursor waits at it; the next cell is placed explicitly.
            at_column = c + 1 < columns ? c + 1 : -1;
        }
    }
}

bool quadrants_show_more(const TerminalSize& size) {
    const Fit halves = fit_cells(size, 1, 2);
    return halves.picture.width < kPageWidth || halves.picture.height < kPageHeight;
}

bool draws_quadrants(const TerminalAnswers& answers, const char* term) {
    const std::string_view name = term != nullptr ? term : "";
    for (const std::string_view unfit : {"linux", "screen", "tmux", "dumb"})
        if (name.substr(0, unfit.size()) == unfit) return false;
    return answers.attributes;
}

} // namespace platform
