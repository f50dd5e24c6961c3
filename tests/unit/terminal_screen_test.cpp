// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal screen's parts that need no terminal: reading its answers, fitting the picture to a
// surface, and the half-blocks sending only what changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/detect.h"
#include "terminal/encoders.h"
#include "terminal/fit.h"
#include "terminal/frame_writer.h"

namespace {

using platform::ColourDepth;
using platform::Encoding;
using platform::Protocol;

TEST(TerminalAnswers, ChooseTheEncoding) {
    const std::string vt340 = "\x1b[?63;1;2;3;4;6;9;15;22c";
    const std::string plain = "\x1b[?1;2c";
    const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";
    const std::string kitty_error = "\x1b_Gi=31;ENOENT:no\x1b\\";
    const struct {
        std::vector<std::string> replies;
        const char* colorterm;
        int colours;
        Encoding chosen;
    } cases[] = {
        {{kitty_ok, plain}, nullptr, 256, Encoding{Protocol::kitty, ColourDepth::truecolor}},
        {{kitty_error, vt340}, nullptr, 8, Encoding{Protocol::sixel, ColourDepth::truecolor}},
        {{plain}, "truecolor", 8, Encoding{Protocol::half_blocks, ColourDepth::truecolor}},
        {{plain}, "24bit", 8, Encoding{Protocol::half_blocks, ColourDepth::truecolor}},
        {{plain}, nullptr, 256, Encoding{Protocol::half_blocks, ColourDepth::colours256}},
        {{plain}, "", 8, Encoding{Protocol::half_blocks, ColourDepth::colours16}},
        // The class number 4 is no feature: "?4;..." lists none.
        {{"\x1b[?4;6c"}, nullptr, 8, Encoding{Protocol::half_blocks, ColourDepth::colours16}},
        // With no answer at all, what COLORTERM and terminfo say.
        {{}, "truecolor", 256, Encoding{Protocol::half_blocks, ColourDepth::truecolor}},
        {{}, nullptr, 256, Encoding{Protocol::half_blocks, ColourDepth::colours256}},
        {{}, nullptr, 8, Encoding{Protocol::half_blocks, ColourDepth::colours16}},
    };
    for (const auto& c : cases) {
        const platform::TerminalAnswers answers = platform::read_answers(c.replies);
        const platform::TerminalEnvironment environment{"xterm", c.colorterm ? c.colorterm : "", false, false,
                                                        c.colours};
        EXPECT_EQ(platform::choose_encoding(answers, environment).encoding, c.chosen)
            << (c.replies.empty() ? "no answer" : c.replies[0]);
    }
    const platform::TerminalAnswers sizes = platform::read_answers({"\x1b[4;520;600t", "\x1b[6;13;6t"});
    EXPECT_EQ(sizes.window_width, 600);
    EXPECT_EQ(sizes.window_height, 520);
    EXPECT_EQ(sizes.cell_width, 6);
    EXPECT_EQ(sizes.cell_height, 13);
    EXPECT_FALSE(platform::answers_complete({kitty_ok}));
    EXPECT_TRUE(platform::answers_complete({kitty_ok, plain}));
}

TEST(TerminalEncoding, NamesAreAProtocolAndAColourDepth) {
    const struct {
        const char* name;
        Encoding encoding;
    } cases[] = {
        {"kitty", {Protocol::kitty, ColourDepth::truecolor}},
        {"sixel", {Protocol::sixel, ColourDepth::truecolor}},
        {"truecolor", {Protocol::half_blocks, ColourDepth::truecolor}},
        {"256", {Protocol::half_blocks, ColourDepth::colours256}},
        {"16", {Protocol::half_blocks, ColourDepth::colours16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::encoding_named(c.name), c.encoding) << c.name;
        EXPECT_STREQ(platform::encoding_name(c.encoding), c.name);
    }
    // An image takes the 16 colours whatever the depth says.
    EXPECT_STREQ(platform::encoding_name({Protocol::sixel, ColourDepth::colours16}), "sixel");
    for (const char* none : {"", "24bit", "Kitty", "half-blocks"})
        EXPECT_FALSE(platform::encoding_named(none)) << none;
}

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

namespace {

// The cell's pixels: the user's ZIZE_CELL first, then the terminal's size report, then its
// answers; never beyond what a terminal can have, and never a surface beyond a bounded size.
TEST(TerminalSize, CellsFromTheBelievableSourceFirst) {
    platform::TerminalAnswers cells;
    cells.cell_width = 9;
    cells.cell_height = 18;
    platform::TerminalAnswers named = cells;
    named.cell_named = true;
    platform::TerminalAnswers window;
    window.window_width = 800;
    window.window_height = 480;
    const struct {
        platform::ConsoleSize now;
        platform::TerminalAnswers answers;
        int columns, rows, cell_width, cell_height;
    } cases[] = {
        {{100, 30, 700, 420}, cells, 100, 30, 7, 14},
        {{100, 30, 700, 420}, named, 100, 30, 9, 18},
        {{100, 30, 0, 0}, cells, 100, 30, 9, 18},
        {{100, 30, 0, 0}, window, 100, 30, 8, 16},
        {{100, 30, 0, 0}, {}, 100, 30, 0, 0},
        {{0, 0, 0, 0}, {}, 80, 24, 0, 0},
        // A size report no terminal makes: its pixels are not believed.
        {{100, 30, 99999, 99999}, cells, 100, 30, 9, 18},
        {{10, 10, 10000, 10000}, {}, 10, 10, 0, 0},
        // Cells beyond any screen, and a surface that would be huge: bounded.
        {{65535, 65535, 0, 0}, {}, 4096, 2048, 0, 0},
        {{4000, 2000, 0, 0}, cells, 4000, 2000, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.now.columns) + "x" + std::to_string(c.now.rows));
        const platform::TerminalSize size = platform::terminal_size(c.now, c.answers);
        EXPECT_EQ(size.columns, c.columns);
        EXPECT_EQ(size.rows, c.rows);
        EXPECT_EQ(size.cell_width, c.cell_width);
        EXPECT_EQ(size.cell_height, c.cell_height);
        EXPECT_LE(static_cast<long>(size.columns) * size.cell_width * size.rows * size.cell_height,
                  16L << 20);
    }
}

} // namespace
