// SPDX-License-Identifier: GPL-2.0-or-later
// The 16 colours, as the EGA showed them: the one place the tests state them, since every other
// test and tool takes them from the program's table.
#include "graphics/palette.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

TEST(Palette, IsTheEgasSixteenColours) {
    const struct {
        const char* name;
        std::uint32_t rgb;
    } colours[16] = {
        {"black", 0x000000},      {"blue", 0x0000AA},          {"green", 0x00AA00},
        {"cyan", 0x00AAAA},       {"red", 0xAA0000},           {"magenta", 0xAA00AA},
        {"brown", 0xAA5500},      {"light grey", 0xAAAAAA},    {"dark grey", 0x555555},
        {"light blue", 0x5555FF}, {"light green", 0x55FF55},   {"light cyan", 0x55FFFF},
        {"light red", 0xFF5555},  {"light magenta", 0xFF55FF}, {"yellow", 0xFFFF55},
        {"white", 0xFFFFFF},
    };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(kEgaPalette[static_cast<std::size_t>(i)], 0xFF000000u | colours[i].rgb)
            << i << " " << colours[i].name;
}

// A row of eight-pixel runs of one colour (black and others), runs broken at each of their eight
// places, and pixels that differ throughout: every pixel gets its own colour.
TEST(Palette, RowsTurnIntoTheirPixelsColours) {
    std::array<std::uint8_t, kPageWidth> row{};
    for (int x = 0; x < kPageWidth; ++x) {
        const int block = x / 8;
        const int place = x % 8;
        if (block < 16)
            row[x] = static_cast<std::uint8_t>(block); // whole runs, each colour
        else if (block < 32)
            row[x] = static_cast<std::uint8_t>(place == block % 8 ? 14 - block % 2 : block % 2 * 7);
        else
            row[x] = static_cast<std::uint8_t>(x * 7 % 16); // no two alike side by side
    }
    std::array<std::uint32_t, kPageWidth> out{};
    row_to_argb(row.data(), out.data());
    for (int x = 0; x < kPageWidth; ++x)
        ASSERT_EQ(out[x], kEgaPalette[row[x]]) << "pixel " << x;
}

} // namespace
} // namespace platform
