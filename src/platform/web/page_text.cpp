// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "graphics/font8x8.h"

namespace platform {

namespace {

constexpr int kCell = 8;
// Blank cells between two characters that still join them into one line.
constexpr int kMostSpaces = 3;
constexpr int kFewestLettersInALine = 3;

// A cell's pixels as 64 bits, row 0 in the top byte and each row's leftmost pixel its top bit.
using Cell = std::uint64_t;

Cell glyph_bits(const Glyph& g) {
    Cell bits = 0;
    for (const std::uint8_t row : g)
        bits = (bits << 8) | row;
    return bits;
}

// Each printable character but the space, by its glyph's bits.
struct Known {
    Cell bits;
    char c;
};
using Glyphs = std::array<Known, 126 - 33 + 1>;

const Glyphs& glyphs() {
    static const Glyphs table = [] {
        Glyphs t{};
        for (int c = 33; c < 127; ++c)
            t[static_cast<std::size_t>(c - 33)] = {glyph_bits(glyph(static_cast<unsigned char>(c))),
                                                   static_cast<char>(c)};
        return t;
    }();
    return table;
}

char character_of(Cell bits) {
    for (const Known& known : glyphs())
        if (known.bits == bits) return known.c;
    return 0;
}

// How many pixels from (x, y) on to the right have the colour of (x, y).
std::vector<std::uint8_t> same_runs(const Page& page) {
    std::vector<std::uint8_t> runs(page.pixels.size());
    for (int y = 0; y < kPageHeight; ++y) {
        std::uint8_t run = 0;
        for (int x = kPageWidth - 1; x >= 0; --x) {
            run = x + 1 < kPageWidth && page.get(x, y) == page.get(x + 1, y) ? std::min(run + 1, 255) : 1;
            runs[static_cast<std::size_t>(y * kPageWidth + x)] = run;
        }
    }
    return runs;
}

// The character in the cell at (x, y), or 0: the pixels of one colour in it are exactly a
// glyph's, whatever the others are (the text may be written over the picture's lines).
char character_at(const Page& page, int x, int y) {
    std::array<int, 4> colours{};
    int count = 0;
    for (int row = 0; row < kCell; ++row) {
        for (int column = 0; column < kCell; ++column) {
            const int c = page.get(x + column, y + row);
            if (std::find(colours.begin(), colours.begin() + count, c) != colours.begin() + count) continue;
            if (count == static_cast<int>(colours.size())) return 0;
            colours[static_cast<std::size_t>(count++)] = c;
        }
    }
    for (int i = 0; i < count; ++i) {
        Cell bits = 0;
        for (int row = 0; row < kCell; ++row)
            for (int column = 0; column < kCell; ++column)
                bits = (bits << 1) |
                       (page.get(x + column, y + row) == colours[static_cast<std::size_t>(i)] ? 1 : 0);
        if (const char c = character_of(bits)) return c;
    }
    return 0;
}

struct Found {
    int x;
    int y;
    char c;
};

} // namespace

std::vector<std::string> page_text(const Page& page) {
    const std::vector<std::uint8_t> runs = same_runs(page);
    const auto uniform_row = [&](int x, int y) {
        return runs[static_cast<std::size_t>(y * kPageWidth + x)] >= kCell;
    };
    std::vector<Found> found;
    for (int y = 0; y + kCell <= kPageHeight; ++y) {
        for (int x = 0; x + kCell <= kPageWidth; ++x) {
            bool uniform = true;
            for (int row = 0; row < kCell && uniform; ++row)
                uniform = uniform_row(x, y + row) && page.get(x, y + row) == page.get(x, y);
            if (uniform) continue;
            if (const char c = character_at(page, x, y)) found.push_back({x, y, c});
        }
    }
    // The cells were looked at row by row, left to right: the characters of a row, joined into lines.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < found.size();) {
        std::string text(1, found[i].c);
        std::size_t j = i + 1;
        for (int x = found[i].x; j < found.size() && found[j].y == found[i].y; ++j) {
            const int gap = found[j].x - x;
            if (gap % kCell != 0 || gap / kCell - 1 > kMostSpaces) break;
            text.append(static_cast<std::size_t>(gap / kCell - 1), ' ');
            text += found[j].c;
            x = found[j].x;
        }
        const auto letters = std::count_if(
            text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (letters >= kFewestLettersInALine) lines.push_back(text);
        i = j;
    }
    return lines;
}

} // namespace platform
