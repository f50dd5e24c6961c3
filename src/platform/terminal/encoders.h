// SPDX-License-Identifier: GPL-2.0-or-later
// The three ways a terminal is given the picture: a sixel image, a kitty graphics image (PNG), and
// half-block characters with colours. Each takes the surface as colour indices (fit.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "detect.h"

namespace platform {

// A sixel image of width x height pixels, the 16 colours in its first registers, drawn at the
// cursor. Appended to `out`.
void encode_sixel(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out);

// A kitty graphics image, id 1, replacing the one shown before, drawn at the cursor without moving
// it. Appended to `out`; false when the PNG encoder fails.
bool encode_kitty(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out);
// Takes every kitty image off the screen.
inline constexpr const char* kKittyDeleteImages = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Cells of "▀", the upper half-cell the foreground colour and the lower the background. Remembers
// what it sent, so that each frame sends only the cells that changed.
class HalfBlocks {
  public:
    // `erase_fills` when erasing the screen fills it with the background colour (as the terminal
    // says of itself): then a whole frame clears the screen to black and sends only what is not black.
    HalfBlocks(Encoding colours, bool erase_fills) : colours_(colours), erase_fills_(erase_fills) {}
    // The surface is columns x 2 * rows half-cells. After forget() every cell is sent.
    void encode(const std::vector<std::uint8_t>& surface, int columns, int rows, std::string& out);
    void forget() { shown_.clear(); }

  private:
    void colour(bool foreground, std::uint8_t index, std::string& out) const;

    Encoding colours_;
    bool erase_fills_;
    std::vector<std::uint8_t> shown_; // top and bottom index of each cell, as sent
    int columns_ = 0;
};

} // namespace platform
