// SPDX-License-Identifier: GPL-2.0-or-later
// Half-blocks sending only what changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/cells.h"

namespace {

using platform::ColourDepth;

TEST(HalfBlocks, SendOnlyTheCellsThatChanged) {
    platform::HalfBlocks blocks(ColourDepth::colours16, true);
    std::vector<std::uint8_t> surface(10 * 4, 0);
    std::string first;
    blocks.encode(surface, 10, 2, first);
    EXPECT_EQ(first, "\x1b[40m\x1b[2J") << "a black screen is a cleared one";
    std::string same;
    blocks.encode(surface, 10, 2, same);
    EXPECT_EQ(same, "");
    surface[2 * 10 + 7] = 4;  // the upper half of cell (row 1, column 7) red
    surface[2 * 10 + 8] = 12; // cell (1, 8) light red, both halves
    surface[3 * 10 + 8] = 12;
    std::string changed;
    blocks.encode(surface, 10, 2, changed);
    EXPECT_EQ(changed, "\x1b[2;8H\x1b[31m\x1b[40m\xE2\x96\x80\x1b[101m ");
    blocks.forget();
    std::string again;
    blocks.encode(surface, 10, 2, again);
    EXPECT_EQ(again, "\x1b[40m\x1b[2J\x1b[2;8H\x1b[31m\xE2\x96\x80\x1b[101m ");

    // Where erasing does not fill with the background colour, every cell is sent.
    platform::HalfBlocks plain(ColourDepth::colours16, false);
    std::string whole;
    plain.encode(surface, 10, 2, whole);
    EXPECT_EQ(whole.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(whole, "\x1b[1;1H\x1b[40m" + std::string(10, ' ') + "\x1b[2;1H" + std::string(7, ' ') +
                         "\x1b[31m\xE2\x96\x80\x1b[101m \x1b[40m ");
}

} // namespace
