// SPDX-License-Identifier: GPL-2.0-or-later
// How the terminal is told the picture: a protocol and, for characters, the colours they take.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// How the picture reaches the terminal: as an image in its pixels (sixel, kitty), or as character
// cells with colours (half-blocks, two parts a cell; quadrants, four; spaces, one colour a cell in
// plain ASCII, for a terminal that takes no UTF-8).
enum class Protocol { kitty, sixel, half_blocks, quadrants, spaces };
// The colours characters can be given; images take the 16 colours exactly, whatever this says.
enum class ColourDepth { truecolor, colours256, colours16 };

// Whether the protocol draws with characters, not the terminal's pixels.
inline bool in_cells(Protocol protocol) {
    return protocol == Protocol::half_blocks || protocol == Protocol::quadrants ||
           protocol == Protocol::spaces;
}

struct Encoding {
    Protocol protocol = Protocol::half_blocks;
    ColourDepth colours = ColourDepth::colours16;
    friend bool operator==(const Encoding&, const Encoding&) = default;
};

// What ZIZE_SCREEN=terminal:NAME asks for (kitty, sixel, truecolor, 256, 16, quadrants, spaces): a
// protocol, and the colours unless the terminal's answers are to say.
struct EncodingRequest {
    Protocol protocol = Protocol::half_blocks;
    std::optional<ColourDepth> colours;
    friend bool operator==(const EncodingRequest&, const EncodingRequest&) = default;
};
std::optional<EncodingRequest> encoding_named(std::string_view name);
const char* encoding_name(Encoding encoding);
// Every NAME, in the order they are listed.
std::vector<std::string_view> encoding_names();

} // namespace platform
