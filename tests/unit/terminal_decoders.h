// SPDX-License-Identifier: GPL-2.0-or-later
// Small decoders of what the terminal screen sends, as a terminal would read it, for the tests: a
// sixel image, kitty's base64 PNG in pieces, and character cells with their colours. Each gives
// back the page's colour indices, or says what in the bytes is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminal_test {

inline constexpr std::uint8_t kUnset = 0xFF; // a pixel nothing gave a colour

// Colour indices, width x height, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int row = 0; // the cell an image was drawn at, from the cursor move before it
    int column = 0;
    std::string error; // empty when the bytes were read whole

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// One sixel image after a cursor move: its raster size, its registers' colours matched
// to the 16 colours, and its ST. What no sixel covers is left unset (255): mlterm and foot show
// their own background there, whatever the image's second parameter says.
Picture decode_sixel(const std::string& bytes);

// One kitty image sent as PNG in pieces (a=T, f=100, m=1 ... m=0) after a cursor move.
Picture decode_kitty(const std::string& bytes);

// A terminal of columns x rows character cells, each seen as 2 x 2 parts (so half-blocks and
// quadrants both show), every part's colour as a page index. It reads cursor moves, erasing,
// colours in 16, 256 and true colour, spaces and the block characters.
class CellScreen {
  public:
    CellScreen(int columns, int rows);
    // Reads what was sent; false, with `error`, at anything it does not know.
    bool read(const std::string& bytes);
    // The parts as a picture of 2 * columns x 2 * rows; rows of parts merged two to one
    // (`halves`) give columns x 2 * rows, the half-blocks' surface.
    Picture parts() const;
    Picture halves() const;
    std::string error;

  private:
    bool sgr(const std::vector<int>& numbers);
    void put(std::uint8_t mask);

    int columns_;
    int rows_;
    std::vector<std::uint8_t> parts_;
    int row_ = 0;
    int column_ = 0;
    std::uint8_t foreground_ = 7;
    std::uint8_t background_ = 0;
};

} // namespace terminal_test
