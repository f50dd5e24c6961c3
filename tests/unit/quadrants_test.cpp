// SPDX-License-Identifier: GPL-2.0-or-later
// Quadrants: the characters and colours of a cell, and where they are chosen over half-blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/cells.h"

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
