// SPDX-License-Identifier: GPL-2.0-or-later
// How the terminal is told the picture: a protocol and, for characters, the colours they take.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// How the picture reaches the terminal: as an image in its pixels (sixel, kitty), or as character
// cells with colours (half-blocks, two parts a cell; quadrants, four).
enum class Protocol { kitty, sixel, half_blocks, quadrants };
// The colours characters can be given; images take the 16 colours exactly, whatever this says.
enum class ColourDepth { truecolor, colours256, colours16 };

// Whether the protocol draws with characters, not the terminal's pixels.
inline bool in_cells(Protocol protocol) {
    return protocol == Protocol::half_blocks || protocol == Protocol::quadrants;
}

struct Encoding {
    Protocol protocol = Protocol::half_blocks;
    ColourDepth colours = ColourDepth::colours16;
    friend bool operator==(const Encoding&, const Encoding&) = default;
};

// What ZIZE_SCREEN=terminal:NAME asks for (kitty, sixel, truecolor, 256, 16, quadrants): a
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
