// SPDX-License-Identifier: GPL-2.0-or-later
#include "encoding.h"

namespace platform {

namespace {

// The encodings ZIZE_SCREEN=terminal:NAME can name.
struct NamedEncoding {
    const char* name;
    EncodingRequest encoding;
};
// Images take the 16 colours exactly; their colour depth is left as it is.
const NamedEncoding kNamedEncodings[] = {
    {"kitty", {Protocol::kitty, std::nullopt}},
    {"sixel", {Protocol::sixel, std::nullopt}},
    {"truecolor", {Protocol::half_blocks, ColourDepth::truecolor}},
    {"256", {Protocol::half_blocks, ColourDepth::colours256}},
    {"16", {Protocol::half_blocks, ColourDepth::colours16}},
    {"quadrants", {Protocol::quadrants, std::nullopt}},
    {"spaces", {Protocol::spaces, std::nullopt}},
};

} // namespace

// The match is exact, case included. A name the table lacks gives nullopt, which is not the same
// as a request whose colours are left open.
std::optional<EncodingRequest> encoding_named(std::string_view name) {
    for (const NamedEncoding& e : kNamedEncodings)
        if (name == e.name) return e.encoding;
    return std::nullopt;
}

// Rows are tried in order, and one without colours matches its protocol in any depth. Half-blocks
// in colours256 pass over the truecolor row and give "256", while quadrants give "quadrants"
// whatever the depth.
const char* encoding_name(Encoding encoding) {
    for (const NamedEncoding& e : kNamedEncodings)
        if (e.encoding.protocol == encoding.protocol &&
            (!e.encoding.colours || e.encoding.colours == encoding.colours))
            return e.name;
    return "";
}

// The views point at the table's string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> encoding_names() {
    std::vector<std::string_view> names;
    for (const NamedEncoding& e : kNamedEncodings)
        names.emplace_back(e.name);
    return names;
}

} // namespace platform
