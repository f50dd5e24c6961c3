// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/font8x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace platform {
namespace {

int lit_pixels(const Glyph& g) {
    int count = 0;
    for (const std::uint8_t row : g)
        count += std::popcount(row);
    return count;
}

TEST(FontGlyphs, SpaceIsBlankAndEveryOtherPrintableIsNot) {
    EXPECT_EQ(lit_pixels(glyph(' ')), 0);
    for (int c = 33; c <= 126; ++c)
        EXPECT_GT(lit_pixels(glyph(static_cast<unsigned char>(c))), 0) << char(c);
}

TEST(FontGlyphs, AllPrintableGlyphsDiffer) {
    std::map<Glyph, int> seen;
    for (int c = 32; c <= 126; ++c) {
        const auto [where, fresh] = seen.emplace(glyph(static_cast<unsigned char>(c)), c);
        EXPECT_TRUE(fresh) << char(c) << " looks like " << char(where->second);
    }
}

TEST(FontGlyphs, OutsidePrintableRangeIsBlank) {
    for (const int c : {0, 9, 10, 31, 127, 128, 176, 255})
        EXPECT_EQ(lit_pixels(glyph(static_cast<unsigned char>(c))), 0) << c;
}

// Only the underscore and the asterisk of the classic font reach into the right column, so that
// underscores join up; every other character keeps apart from the next.
TEST(FontGlyphs, RightColumnStaysClearToSpaceCharacters) {
    for (int c = 32; c <= 126; ++c) {
        bool reaches = false;
        for (const std::uint8_t row : glyph(static_cast<unsigned char>(c)))
            reaches = reaches || (row & 1) != 0;
        EXPECT_EQ(reaches, c == '_' || c == '*') << char(c);
    }
}

TEST(FontGlyphs, CapitalsAndDigitsStandSevenRowsTall) {
    auto check = [](char c) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        EXPECT_NE(g[0], 0) << c;
        EXPECT_NE(g[6], 0) << c;
        EXPECT_EQ(g[7] != 0, c == 'Q') << c; // the classic Q's tail goes below the line
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        check(c);
    for (char c = '0'; c <= '9'; ++c)
        check(c);
}

TEST(FontGlyphs, LowerCaseDescendersReachTheBottomRow) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const bool descends = c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
        EXPECT_EQ(glyph(static_cast<unsigned char>(c))[7] != 0, descends) << c;
    }
}

} // namespace
} // namespace platform
