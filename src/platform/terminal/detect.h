// SPDX-License-Identifier: GPL-2.0-or-later
// Which encoding a terminal takes, found from its own answers to a few questions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"

namespace platform {

// The questions, in one write: kitty's graphics query, the window's size in pixels, a cell's size in
// pixels, and last the primary device attributes, which every terminal answers, and answers after
// the others, so its answer means all answers are in.
inline constexpr std::string_view kTerminalQuestions = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
                                                       "\x1b[14t"
                                                       "\x1b[16t"
                                                       "\x1b[c";

// What the answers said.
struct TerminalAnswers {
    bool attributes = false; // the device attributes came
    bool sixel = false;      // ... and list sixel graphics (4)
    bool kitty = false;      // the graphics query was answered OK
    int window_width = 0;    // pixels, when reported
    int window_height = 0;
    int cell_width = 0;
    int cell_height = 0;
};
TerminalAnswers read_answers(const std::vector<std::string>& replies);
// Whether the answers are all in: the device attributes came.
bool answers_complete(const std::vector<std::string>& replies);

// The encoding for a terminal that answered so: kitty's protocol, else sixel, else half-blocks in
// true colour when COLORTERM says so, in 256 colours when the terminal's description has them, or
// in the 16 standard colours. A terminal that never answered gets the 16 colours.
Encoding choose_encoding(const TerminalAnswers& answers, const char* colorterm, int described_colours);

} // namespace platform
