// SPDX-License-Identifier: GPL-2.0-or-later
// The ways a terminal is given the picture, one encoder for each protocol: a sixel image, a kitty
// graphics image (PNG), and character cells with colours (cells.h), as half-blocks, quadrants or
// coloured spaces. Each takes
// the surface as colour indices (fit.h), drawn for the fit it chose for the terminal's size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"
#include "fit.h"

namespace platform {

class Encoder {
  public:
    virtual ~Encoder() = default;
    // The surface the picture is drawn on in a terminal of this size.
    virtual Fit fit(const TerminalSize& size) const = 0;
    // A frame of `surface`, drawn for `fit`, appended to `out`.
    virtual void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, std::string& out) = 0;
    // The same where the page the surface was drawn from is at hand, for an encoder that looks at
    // which colours each unit's block holds.
    virtual void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, const Page& page,
                        std::string& out) {
        (void)page;
        encode(surface, fit, out);
    }
    // Nothing sent before can be counted on (the screen was cleared): the next frame is sent whole.
    virtual void forget() {}
    // What takes the picture off the screen when leaving, before the screen is cleared.
    virtual std::string_view leave() const { return {}; }
};

// The encoder of `encoding`'s protocol in its colour depth; `erase_fills` when erasing the screen
// fills it with the background colour (as the terminal says of itself).
std::unique_ptr<Encoder> make_encoder(Encoding encoding, bool erase_fills);

// Each protocol's encoder, for make_encoder's table.
std::unique_ptr<Encoder> make_sixel(ColourDepth colours, bool erase_fills);
std::unique_ptr<Encoder> make_kitty(ColourDepth colours, bool erase_fills);
std::unique_ptr<Encoder> make_half_blocks(ColourDepth colours, bool erase_fills);
std::unique_ptr<Encoder> make_quadrants(ColourDepth colours, bool erase_fills);
std::unique_ptr<Encoder> make_spaces(ColourDepth colours, bool erase_fills);

// Whether the sixel image a terminal of this size draws (within the largest it says it draws)
// shows less of the page than quadrants in its cells would.
bool sixel_too_small(const TerminalSize& size);

// A sixel image of width x height pixels, the 16 colours in its first registers, drawn at the
// cursor. Appended to `out`.
void encode_sixel(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out);

// A kitty graphics image, id 1, replacing the one shown before, drawn at the cursor without moving
// it. Appended to `out`; false when the PNG encoder fails.
bool encode_kitty(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out);

} // namespace platform
