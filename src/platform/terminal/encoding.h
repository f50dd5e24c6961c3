// SPDX-License-Identifier: GPL-2.0-or-later
// How the terminal is told the picture: a protocol and, for characters, the colours they take.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// How the picture reaches the terminal: as an image in its pixels (sixel, kitty), or as character
// cells with colours (half-blocks).
enum class Protocol { kitty, sixel, half_blocks };
// The colours characters can be given; images take the 16 colours exactly, whatever this says.
enum class ColourDepth { truecolor, colours256, colours16 };

struct Encoding {
    Protocol protocol = Protocol::half_blocks;
    ColourDepth colours = ColourDepth::colours16;
    friend bool operator==(const Encoding&, const Encoding&) = default;
};

// The encoding named in ZIZE_SCREEN=terminal:NAME (kitty, sixel, truecolor, 256, 16).
std::optional<Encoding> encoding_named(std::string_view name);
const char* encoding_name(Encoding encoding);
// Every NAME, in the order they are listed.
std::vector<std::string_view> encoding_names();

} // namespace platform
