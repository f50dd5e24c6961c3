// SPDX-License-Identifier: GPL-2.0-or-later
// Quadrants: the characters and colours of a cell, and where they are chosen over half-blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/cells.h"
#include "terminal_decoders.h"

namespace {

using platform::ColourDepth;
using platform::TerminalSize;

// One cell, 2 x 2 parts row by row, on a terminal whose erasing fills with black.
std::string cell(const std::vector<std::uint8_t>& parts) {
    platform::Quadrants quadrants(ColourDepth::colours16, true);
    std::string out;
    quadrants.encode(parts, 1, 1, out);
    return out;
}

// One cell standing for 4 x 4 page pixels, each quarter for a block of 2 x 2, drawn from the page.
struct Blocks {
    std::vector<std::uint8_t> pixels[4]; // each quarter's 4 pixels, row by row
    std::vector<std::uint8_t> shown;     // each quarter's colour as the terminal shows it
};

std::vector<int> shown_of(const Blocks& b) {
    platform::Page page;
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 4; ++n)
            page.set(2 * (k % 2) + n % 2, 2 * (k / 2) + n / 2, b.pixels[k][static_cast<std::size_t>(n)]);
    platform::Fit fit;
    fit.width = fit.height = 2;
    fit.picture = {0, 0, 2, 2};
    fit.columns = {{0, 2}, {2, 4}};
    fit.rows = {{0, 2}, {2, 4}};
    std::vector<std::uint8_t> surface;
    platform::draw_fit(page, fit, surface);
    platform::Quadrants quadrants(ColourDepth::truecolor, false);
    std::string out;
    quadrants.encode(surface, fit, page, out);
    terminal_test::CellScreen screen(1, 1);
    if (!screen.read(out)) return {};
    const terminal_test::Picture got = screen.parts();
    return {got.at(0, 0), got.at(1, 0), got.at(0, 1), got.at(1, 1)};
}

// Where the quarters show more than two colours, two that show a colour drawn in each quarter's
// block, if two do: a quarter whose vote fell on one colour of a tie shows the other where that
// fits the cell.
TEST(Quadrants, TwoColoursThatFitEveryQuartersBlock) {
    const Blocks cases[] = {
        // Cyan and light green tie in the first quarter (light green wins its vote); cyan and light
        // red fit all four.
        {{{3, 3, 10, 10}, {3, 3, 3, 3}, {12, 12, 12, 12}, {12, 12, 12, 12}}, {3, 3, 12, 12}},
        // The light green quarter beside pure cyan ones: cyan is drawn in its block too.
        {{{3, 10, 10, 0}, {3, 3, 3, 3}, {3, 3, 3, 3}, {14, 14, 14, 14}}, {3, 3, 3, 14}},
        // Black where nothing is drawn: light blue, in both lit quarters' blocks, with black.
        {{{9, 0, 0, 0}, {12, 9, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {9, 9, 0, 0}},
        // No two fit: yellow, drawn most, takes the place of the colour left out.
        {{{14, 14, 14, 14}, {14, 14, 14, 14}, {9, 9, 9, 9}, {2, 2, 2, 2}}, {14, 14, 14, 2}},
    };
    for (const Blocks& c : cases)
        EXPECT_EQ(shown_of(c), std::vector<int>(c.shown.begin(), c.shown.end()))
            << int(c.pixels[0][0]) << " " << int(c.pixels[1][0]) << " " << int(c.pixels[2][0]);
}

TEST(Quadrants, EachCellTwoColoursInItsCharacter) {
    const std::string erase = "\x1b[40m\x1b[2J";
    const struct {
        std::vector<std::uint8_t> parts;
        std::string sent;
    } cases[] = {
        {{0, 0, 0, 0}, erase},                                              // black: nothing to send
        {{14, 0, 0, 0}, erase + "\x1b[1;1H\x1b[93m\xE2\x96\x98"},           // the upper left quarter
        {{0, 0, 0, 9}, erase + "\x1b[1;1H\x1b[94m\xE2\x96\x97"},            // the lower right
        {{4, 4, 0, 0}, erase + "\x1b[1;1H\x1b[31m\xE2\x96\x80"},            // the upper half
        {{4, 0, 0, 4}, erase + "\x1b[1;1H\x1b[31m\xE2\x96\x9A"},            // a diagonal
        {{12, 12, 12, 12}, erase + "\x1b[1;1H\x1b[101m "},                  // one colour: a space
        {{12, 12, 12, 2}, erase + "\x1b[1;1H\x1b[91m\x1b[42m\xE2\x96\x9B"}, // two lit colours
        // Three colours: yellow drawn most; of the rest black before blue on a tie, so blue takes
        // yellow's place and no line is lost.
        {{14, 14, 9, 0}, erase + "\x1b[1;1H\x1b[93m\xE2\x96\x9B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell(c.parts), c.sent)
            << int(c.parts[0]) << int(c.parts[1]) << int(c.parts[2]) << int(c.parts[3]);
}

// A character turned about keeps the colours already set: fewer bytes.
TEST(Quadrants, TheColoursAlreadySetAreKept) {
    platform::Quadrants quadrants(ColourDepth::colours16, true);
    std::string out;
    // Two cells: red over black, then black over red, the second sent as the first's colours.
    quadrants.encode({4, 4, 0, 0, 0, 0, 4, 4}, 2, 1, out);
    EXPECT_EQ(out, "\x1b[40m\x1b[2J\x1b[1;1H\x1b[31m\xE2\x96\x80\xE2\x96\x84");
}

TEST(Quadrants, ChosenWhereHalfBlocksWouldShrinkThePictureAndTheTerminalDrawsThem) {
    const struct {
        TerminalSize size;
        bool more;
    } sizes[] = {
        {{80, 24, 0, 0}, true},    {{160, 50, 8, 16}, true}, {{640, 175, 0, 0}, true},
        {{640, 240, 0, 0}, false}, {{639, 240, 0, 0}, true}, {{1, 1, 0, 0}, true},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(platform::quadrants_show_more(s.size), s.more) << s.size.columns << " x " << s.size.rows;

    platform::TerminalAnswers answered;
    answered.attributes = true;
    const platform::TerminalAnswers silent;
    const auto in = [](const char* term, bool tmux = false, bool screen = false) {
        platform::TerminalEnvironment environment;
        environment.term = term;
        environment.in_tmux = tmux;
        environment.in_screen = screen;
        return environment;
    };
    const struct {
        const platform::TerminalAnswers& answers;
        platform::TerminalEnvironment environment;
        bool drawn;
    } terminals[] = {
        {answered, in("xterm-256color"), true},
        {answered, in("alacritty"), true},
        {answered, in(""), true},
        {silent, in("xterm"), false},
        {answered, in("linux"), false},
        {answered, in("screen.xterm-256color"), false},
        {answered, in("tmux-256color"), false},
        {answered, in("xterm-256color", true), false},
        {answered, in("xterm", false, true), false},
        {answered, in("dumb"), false},
    };
    for (const auto& t : terminals)
        EXPECT_EQ(platform::draws_quadrants(t.answers, t.environment), t.drawn) << t.environment.term;
}

} // namespace
