// SPDX-License-Identifier: GPL-2.0-or-later
// The picture fitted to a terminal's surface, at any shape of unit and reduced by votes.
#include <gtest/gtest.h>

#include <vector>

#include "terminal/fit.h"

namespace {

TEST(TerminalFit, FourToThreeCentredWithUnitsOfAnyShape) {
    const struct {
        int width, height, unit_width, unit_height;
        platform::Placement picture;
    } cases[] = {
        {640, 480, 1, 1, {0, 0, 640, 480}},
        {80, 48, 1, 1, {8, 0, 64, 48}},
        {160, 100, 1, 1, {13, 0, 133, 100}},
        {100, 100, 1, 1, {0, 12, 100, 75}},
        // Half-cells of a 6 x 13 cell: 12 : 13 in shape.
        {100, 60, 12, 13, {7, 0, 86, 60}},
    };
    for (const auto& c : cases) {
        const platform::Fit fit = platform::plan_fit(c.width, c.height, c.unit_width, c.unit_height);
        EXPECT_EQ(fit.picture.x, c.picture.x);
        EXPECT_EQ(fit.picture.y, c.picture.y);
        EXPECT_EQ(fit.picture.width, c.picture.width);
        EXPECT_EQ(fit.picture.height, c.picture.height);
    }
}

// A one-pixel line on a black page survives any reduction, in its own colour.
TEST(TerminalFit, NoLineVanishesWhenReduced) {
    platform::Page page;
    for (int x = 0; x < platform::kPageWidth; ++x)
        page.set(x, 101, 14);
    for (int y = 0; y < platform::kPageHeight; ++y)
        page.set(333, y, 9);
    for (const int width : {40, 64, 133, 639}) {
        const platform::Fit fit = platform::plan_fit(width, width * 3 / 4, 1, 1);
        std::vector<std::uint8_t> surface;
        platform::draw_fit(page, fit, surface);
        int yellow = 0;
        int blue = 0;
        for (const std::uint8_t c : surface) {
            yellow += c == 14;
            blue += c == 9;
        }
        EXPECT_GE(yellow, fit.picture.width - 1) << width;
        EXPECT_GE(blue, fit.picture.height - 1) << width;
    }
}

} // namespace
