// SPDX-License-Identifier: GPL-2.0-or-later
// The picture fitted to a terminal's surface, at any shape of unit and reduced by votes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "present/votes.h"
#include "terminal/encoders.h"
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

// A page of all 16 colours here and there on black.
platform::Page scattered_page() {
    platform::Page page;
    unsigned state = 7;
    for (std::uint8_t& p : page.pixels) {
        state = state * 1103515245u + 12345u;
        p = (state >> 16) % 4 == 0 ? static_cast<std::uint8_t>((state >> 20) % 16) : 0;
    }
    return page;
}

// Each unit of a reduced picture is the vote of every page pixel of its block, whatever shortcut
// the drawing takes.
TEST(TerminalFit, ReducedUnitsAreTheVotesOfTheirBlocks) {
    const platform::Page page = scattered_page();
    for (const platform::Fit& fit :
         {platform::plan_fit(160, 100, 1, 1), platform::plan_fit(37, 11, 12, 13)}) {
        std::vector<std::uint8_t> surface;
        platform::draw_fit(page, fit, surface);
        for (int y = 0; y < fit.picture.height; ++y)
            for (int x = 0; x < fit.picture.width; ++x) {
                const platform::Span rows = fit.rows[static_cast<std::size_t>(y)];
                const platform::Span columns = fit.columns[static_cast<std::size_t>(x)];
                int votes[16] = {};
                for (int py = rows.first; py < rows.last; ++py)
                    for (int px = columns.first; px < columns.last; ++px)
                        ++votes[page.get(px, py)];
                ASSERT_EQ(
                    surface[static_cast<std::size_t>((fit.picture.y + y) * fit.width + fit.picture.x + x)],
                    platform::colour_by_votes(votes))
                    << fit.width << " x " << fit.height << " at " << x << ", " << y;
            }
    }
}

// Frame after frame, the surface kept from the page before is the surface drawn whole: pages that
// change everywhere, in a box, in one pixel, not at all, and a new fit.
TEST(TerminalFit, EachFrameOnlyRedrawnWhereThePageChangedIsTheWholeDrawing) {
    const platform::Page busy = scattered_page();
    platform::Page boxed = busy;
    for (int y = 120; y < 231; ++y)
        for (int x = 201; x < 440; ++x)
            boxed.set(x, y, y == 120 || x == 439 ? 15 : 1);
    platform::Page dot = boxed;
    dot.set(639, 349, 14);
    const platform::Page pages[] = {busy, boxed, dot, dot, busy, platform::Page{}, busy};
    const platform::Fit fits[] = {
        platform::plan_fit(160, 100, 1, 1),  // half-blocks of a small terminal
        platform::plan_fit(37, 11, 12, 13),  // a few cells
        platform::plan_fit(240, 182, 1, 1),  // sixel in a small terminal
        platform::plan_fit(720, 585, 1, 1),  // more pixels than the page
        platform::plan_fit(1000, 200, 1, 1), // more pixels across, fewer down
    };
    platform::FitSurface kept;
    for (const platform::Fit& fit : fits)
        for (const platform::Page& page : pages) {
            SCOPED_TRACE(testing::Message()
                         << fit.width << " x " << fit.height << ", page " << &page - pages);
            std::vector<std::uint8_t> whole;
            platform::draw_fit(page, fit, whole);
            EXPECT_EQ(kept.draw(page, fit), whole);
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

// A sixel image is no larger than the terminal says it draws: whole cells within that, in the
// middle of the screen, the spare row below it painted only under it; where the largest image
// would show less of the page than quadrants, sixel is too small.
// A mouse report's cell as a point of the page: its middle, through the fit the frames are drawn for.
TEST(TerminalFit, ACellsMiddleOnThePage) {
    const struct {
        const char* terminal;
        Fit fit;
        int column, row;
        double x, y;
    } cases[] = {
        // Half-blocks, one a page pixel across, two down.
        {"640 x 175 half-blocks", platform::fit_cells({640, 175, 35, 96}, 1, 2), 300, 50, 300.5, 101},
        // Half-blocks in 80 x 24 of 8 x 16: the picture 64 x 48 half-cells, from column 8.
        {"80 x 24 half-blocks, the picture's first cell", platform::fit_cells({80, 24, 8, 16}, 1, 2), 8, 0, 5,
         350.0 / 48},
        // An image of 8 x 16 pixel cells: 640 x 480 pixels for the page.
        {"sixel 80 x 31", platform::fit_pixels({80, 31, 8, 16}, 30), 40, 15, 324, 248 * 350.0 / 480},
        // Beside the picture, beyond the page.
        {"beside", platform::fit_cells({200, 24, 8, 16}, 1, 2), 0, 0, -675, 350.0 / 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        double x = 0, y = 0;
        ASSERT_TRUE(platform::cell_on_page(c.fit, c.column, c.row, x, y));
        EXPECT_NEAR(x, c.x, 0.01);
        EXPECT_NEAR(y, c.y, 0.01);
    }
    double x = 0, y = 0;
    EXPECT_FALSE(platform::cell_on_page(Fit{}, 0, 0, x, y)) << "no picture yet";
}

TEST(TerminalFit, ASixelImageWithinTheLargestTheTerminalDraws) {
    const struct {
        const char* terminal;
        TerminalSize size;
        int width, height, row, column, spare_row, spare_columns;
        bool too_small;
    } cases[] = {
        {"xterm 160 x 50 of 8 x 16", {160, 50, 8, 16, 1000, 1000}, 1000, 784, 0, 17, 49, 125, false},
        {"xterm 200 x 50 of 6 x 13", {200, 50, 6, 13, 1000, 1000}, 996, 637, 0, 17, 49, 166, false},
        {"taller than the limit", {80, 100, 8, 16, 1000, 1000}, 640, 992, 18, 0, -1, 0, false},
        {"both sides", {200, 100, 8, 16, 1000, 1000}, 1000, 992, 18, 37, -1, 0, false},
        {"within the limit", {80, 24, 8, 16, 1000, 1000}, 640, 368, 0, 0, 23, 80, false},
        {"no limit said", {200, 50, 6, 13}, 1200, 637, 0, 0, 49, 200, false},
        {"a limit smaller than a cell", {80, 24, 8, 16, 5, 5}, 5, 5, 11, 39, -1, 0, true},
        {"a limit quadrants show more than", {160, 50, 8, 16, 120, 90}, 120, 80, 22, 72, -1, 0, true},
        {"a limit that still shows more", {160, 50, 8, 16, 200, 150}, 200, 144, 20, 67, -1, 0, false},
        {"a limit as large as the page", {160, 50, 8, 16, 640, 480}, 640, 480, 9, 40, -1, 0, false},
    };
    const auto sixel =
        platform::make_encoder({platform::Protocol::sixel, platform::ColourDepth::truecolor}, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        const Fit fit = sixel->fit(c.size);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_EQ(fit.row, c.row);
        EXPECT_EQ(fit.column, c.column);
        EXPECT_EQ(fit.spare_row, c.spare_row);
        if (c.spare_row >= 0) {
            EXPECT_EQ(fit.spare_columns, c.spare_columns);
        }
        EXPECT_EQ(platform::sixel_too_small(c.size), c.too_small);
        // The picture keeps its 4:3 shape within the surface, centred across.
        EXPECT_LE(fit.picture.x + fit.picture.width, fit.width);
        EXPECT_LE(std::abs(2 * fit.picture.x + fit.picture.width - fit.width), 1);
    }
}

} // namespace
