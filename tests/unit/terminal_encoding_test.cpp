// SPDX-License-Identifier: GPL-2.0-or-later
// The encodings ZIZE_SCREEN=terminal:NAME names: a protocol and a colour depth.
#include <gtest/gtest.h>

#include "terminal/encoding.h"

namespace {

using platform::ColourDepth;
using platform::Encoding;
using platform::Protocol;

// Each row is checked in both directions: the name must parse to the request, and the full
// encoding must give the name back.
TEST(TerminalEncoding, NamesAreAProtocolAndAColourDepth) {
    // Without a colour depth, the terminal's answers give it.
    const struct {
        const char* name;
        platform::EncodingRequest asked;
        // Always has a depth, even where the request leaves it as nullopt. With half_blocks the
        // depth alone picks the name: truecolor, 256 or 16.
        Encoding encoding;
    } cases[] = {
        {"kitty", {Protocol::kitty, std::nullopt}, {Protocol::kitty, ColourDepth::truecolor}},
        {"sixel", {Protocol::sixel, std::nullopt}, {Protocol::sixel, ColourDepth::truecolor}},
        {"truecolor",
         {Protocol::half_blocks, ColourDepth::truecolor},
         {Protocol::half_blocks, ColourDepth::truecolor}},
        {"256",
         {Protocol::half_blocks, ColourDepth::colours256},
         {Protocol::half_blocks, ColourDepth::colours256}},
        {"16",
         {Protocol::half_blocks, ColourDepth::colours16},
         {Protocol::half_blocks, ColourDepth::colours16}},
        {"quadrants", {Protocol::quadrants, std::nullopt}, {Protocol::quadrants, ColourDepth::colours256}},
        {"spaces", {Protocol::spaces, std::nullopt}, {Protocol::spaces, ColourDepth::colours16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::encoding_named(c.name), c.asked) << c.name;
        // STREQ compares the characters; a plain EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(platform::encoding_name(c.encoding), c.name);
    }
    // An image takes the 16 colours whatever the depth says.
    EXPECT_STREQ(platform::encoding_name({Protocol::sixel, ColourDepth::colours16}), "sixel");
    // The name drops the depth here: quadrants with 16 colours gives "quadrants", which parses
    // back to a request with no depth.
    EXPECT_STREQ(platform::encoding_name({Protocol::quadrants, ColourDepth::colours16}), "quadrants");
    // Matching is exact: "Kitty" fails on its capital, and half-blocks are asked for by depth, not
    // by protocol.
    for (const char* none : {"", "24bit", "Kitty", "half-blocks"})
        EXPECT_FALSE(platform::encoding_named(none)) << none;
}

} // namespace
