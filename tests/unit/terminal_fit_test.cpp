// SPDX-License-Identifier: GPL-2.0-or-later
// The picture fitted to a terminal's surface, at any shape of unit and reduced by votes.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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

namespace {

using platform::Fit;
using platform::TerminalSize;

// Whatever size the terminal claims, a surface costs no more than its bound, lies within the
// terminal and holds the 4:3 picture in its middle.
TEST(TerminalFit, ASurfaceIsBoundedWhateverTheTerminalSays) {
    const TerminalSize claims[] = {
        {10000, 10000, 0, 0},    {1, 1, 65535, 65535},
        {65535, 65535, 0, 0},    {65535, 65535, 65535, 65535},
        {100, 30, 26843546, 16}, {100, 30, 2147483647, 2147483647},
        {65535, 1, 1, 65535},    {0, 0, 0, 0},
        {-5, 3, 8, 16},
    };
    for (const TerminalSize& size : claims) {
        SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows << " cells of "
                                        << size.cell_width << " x " << size.cell_height);
        const Fit pixels = platform::fit_pixels(size, size.rows);
        EXPECT_LE(pixels.width, platform::kMaxSurfaceSide);
        EXPECT_LE(pixels.height, platform::kMaxSurfaceSide);
        EXPECT_LE(static_cast<long>(pixels.width) * pixels.height, platform::kMaxSurfacePixels);
        for (const auto& [across, down] : {std::pair{1, 2}, std::pair{2, 2}}) {
            const Fit cells = platform::fit_cells(size, across, down);
            EXPECT_LE(cells.width, platform::kMaxSurfaceColumns * across);
            EXPECT_LE(cells.height, platform::kMaxSurfaceRows * down);
            EXPECT_LE(cells.column + cells.width / across, std::max(0, size.columns));
            EXPECT_LE(cells.row + cells.height / down, std::max(0, size.rows));
        }
        for (const Fit& fit : {pixels, platform::fit_cells(size, 1, 2)}) {
            EXPECT_GE(fit.row, 0);
            EXPECT_GE(fit.column, 0);
            EXPECT_LE(fit.picture.x + fit.picture.width, fit.width);
            EXPECT_LE(fit.picture.y + fit.picture.height, fit.height);
            EXPECT_EQ(fit.columns.size(), static_cast<std::size_t>(fit.picture.width));
        }
    }
    // Past the bound the surface is the middle of the screen, at a cell's corner.
    const Fit middle = platform::fit_pixels({2000, 1000, 8, 16}, 1000);
    EXPECT_EQ(middle.width, 7680);
    EXPECT_EQ(middle.height, 4320);
    EXPECT_EQ(middle.column, (16000 - 7680) / 2 / 8);
    EXPECT_EQ(middle.row, (16000 - 4320) / 2 / 16);
}

// Every real terminal, up to a whole 8K screen of pixels and 1024 x 512 cells, has its whole
// screen as the surface, as before there was a bound.
TEST(TerminalFit, RealTerminalsKeepTheirWholeScreen) {
    const TerminalSize real[] = {
        {80, 24, 0, 0},    {80, 24, 8, 16},   {120, 46, 6, 13}, {480, 135, 8, 16},  // 4K, full screen
        {960, 270, 8, 16}, {1024, 512, 7, 8}, {640, 240, 3, 9}, {180, 480, 24, 16}, // 8K, tall 8K
    };
    for (const TerminalSize& size : real) {
        SCOPED_TRACE(testing::Message() << size.columns << " x " << size.rows << " cells of "
                                        << size.cell_width << " x " << size.cell_height);
        const int cell_width = size.cell_width > 0 ? size.cell_width : 8;
        const int cell_height = size.cell_height > 0 ? size.cell_height : 16;
        const Fit pixels = platform::fit_pixels(size, size.rows);
        EXPECT_EQ(pixels.width, size.columns * cell_width);
        EXPECT_EQ(pixels.height, size.rows * cell_height);
        EXPECT_EQ(pixels.row + pixels.column, 0);
        const Fit cells = platform::fit_cells(size, 1, 2);
        EXPECT_EQ(cells.width, size.columns);
        EXPECT_EQ(cells.height, 2 * size.rows);
        EXPECT_EQ(cells.row + cells.column, 0);
    }
}

} // namespace
