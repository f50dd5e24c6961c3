// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's answers read, and the encoding they choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/detect.h"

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
        {{}, "truecolor", 256, Encoding{Protocol::half_blocks, ColourDepth::colours16}},
    };
    for (const auto& c : cases) {
        const platform::TerminalAnswers answers = platform::read_answers(c.replies);
        EXPECT_EQ(platform::choose_encoding(answers, c.colorterm, c.colours), c.chosen)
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

} // namespace
