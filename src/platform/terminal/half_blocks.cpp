// SPDX-License-Identifier: GPL-2.0-or-later
// Half-blocks: each cell an upper half block, its foreground the upper half-cell's colour and its
// background the lower's (a space in the background colour when both are one colour). Only cells
// that changed are sent; colours only when they change.
#include <array>

#include "encoders.h"
#include "graphics/palette.h"

namespace platform {

namespace {

// The terminal's 16 colours are in ANSI order (red 1, blue 4); the page's are in the EGA's.
constexpr std::array<int, 16> kAnsiOfEga = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The 256-colour palette's nearest entry: its 6 x 6 x 6 cube (levels 0, 95, 135, 175, 215, 255)
// or its 24 greys (8, 18, ... 238).
int nearest_256(std::uint32_t argb) {
    const int rgb[3] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                        static_cast<int>(argb & 0xFF)};
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    int best = 0;
    long best_distance = -1;
    const auto consider = [&](int index, int r, int g, int b) {
        const long d = static_cast<long>(r - rgb[0]) * (r - rgb[0]) +
                       static_cast<long>(g - rgb[1]) * (g - rgb[1]) +
                       static_cast<long>(b - rgb[2]) * (b - rgb[2]);
        if (best_distance < 0 || d < best_distance) {
            best = index;
            best_distance = d;
        }
    };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                consider(16 + 36 * r + 6 * g + b, levels[r], levels[g], levels[b]);
    for (int i = 0; i < 24; ++i)
        consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return best;
}

void put_cursor(int row, int column, std::string& out) {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

constexpr const char* kUpperHalf = "\xE2\x96\x80";

} // namespace

void HalfBlocks::colour(bool foreground, std::uint8_t index, std::string& out) const {
    const std::uint32_t argb = kEgaPalette[index & 15];
    out += "\x1b[";
    switch (colours_) {
    case ColourDepth::truecolor:
        out += foreground ? "38;2;" : "48;2;";
        out += std::to_string((argb >> 16) & 0xFF) + ';' + std::to_string((argb >> 8) & 0xFF) + ';' +
               std::to_string(argb & 0xFF);
        break;
    case ColourDepth::colours256:
        out += foreground ? "38;5;" : "48;5;";
        out += std::to_string(nearest_256(argb));
        break;
    default: {
        const int ansi = kAnsiOfEga[index & 15];
        out += std::to_string((foreground ? 30 : 40) + (ansi < 8 ? ansi : 60 + ansi - 8));
        break;
    }
    }
    out += 'm';
}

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
            colour(false, 0, out);
            background = 0;
            out += "\x1b[2J";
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
                if (background != bottom[c]) colour(false, bottom[c], out);
                background = bottom[c];
                out += ' ';
            } else {
                if (foreground != top[c]) colour(true, top[c], out);
                if (background != bottom[c]) colour(false, bottom[c], out);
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

} // namespace platform
