// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing how the picture reaches a terminal, driven by what real terminals answered: each row's
// bytes are what that terminal sent back to the program's questions (recorded on Debian 12, the
// terminal's own TERM and COLORTERM), fed through the key decoder as the reader feeds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "input/terminal_keys.h"
#include "terminal/cells.h"
#include "terminal/colours.h"
#include "terminal/detect.h"
#include "terminal/frame_writer.h"

namespace {

// What xterm 379 answers for its 16 palette entries, by default.
const std::string kXtermPalette =
    "\033]4;0;rgb:0000/0000/0000\033\\\033]4;1;rgb:cdcd/0000/0000\033\\\033]4;2;rgb:0000/cdcd/0000\033\\"
    "\033]4;3;rgb:cdcd/cdcd/0000\033\\\033]4;4;rgb:0000/0000/eeee\033\\\033]4;5;rgb:cdcd/0000/cdcd\033\\"
    "\033]4;6;rgb:0000/cdcd/cdcd\033\\\033]4;7;rgb:e5e5/e5e5/e5e5\033\\\033]4;8;rgb:7f7f/7f7f/7f7f\033\\"
    "\033]4;9;rgb:ffff/0000/0000\033\\\033]4;10;rgb:0000/ffff/0000\033\\\033]4;11;rgb:ffff/ffff/0000\033\\"
    "\033]4;12;rgb:5c5c/5c5c/ffff\033\\\033]4;13;rgb:ffff/0000/ffff\033\\\033]4;14;rgb:0000/ffff/ffff\033\\"
    "\033]4;15;rgb:ffff/ffff/ffff\033\\";

using platform::ColourDepth;
using platform::Encoding;
using platform::Protocol;

// The results the recorded rows can expect. The two graphics protocols are paired with true colour
// even for rows whose TERM has only 8 colours, while half-blocks come in three depths, so only
// there does the colour evidence decide the result.
constexpr Encoding kKitty{Protocol::kitty, ColourDepth::truecolor};
constexpr Encoding kSixel{Protocol::sixel, ColourDepth::truecolor};
constexpr Encoding kTrueColour{Protocol::half_blocks, ColourDepth::truecolor};
constexpr Encoding k256{Protocol::half_blocks, ColourDepth::colours256};
constexpr Encoding k16{Protocol::half_blocks, ColourDepth::colours16};

struct Recorded {
    const char* terminal;
    platform::TerminalEnvironment environment;
    std::string answered; // every byte the terminal sent back, in order
    Encoding chosen;
    int cell_width = 0; // as the answers tell it
    int cell_height = 0;
    bool palette = false; // it reported a palette entry
    int sixel_width = 0;  // the largest sixel image it draws, as it reported it
    int sixel_height = 0;
};

// The answers to the questions, nothing else: the keys typed around them stay keys.
std::vector<std::string> replies_of(const std::string& answered, std::vector<std::uint8_t>& keys) {
    // A new decoder for each call, so a sequence left half read in one row cannot leak into the
    // next. It gets one byte at a time and so has to join each answer across calls.
    platform::TerminalDecoder decoder;
    for (const char c : answered)
        decoder.feed(static_cast<std::uint8_t>(c), keys);
    // Comes after the last byte and before the replies are taken. Keys it yields go into the same
    // vector, so the caller's check on stray keys covers them too.
    decoder.flush(keys);
    std::vector<std::string> replies;
    decoder.take_replies(replies);
    return replies;
}

// Builds an environment with the two flags last and off by default, so that most rows need only
// TERM, COLORTERM and the colour count.
platform::TerminalEnvironment env(const char* term, const char* colorterm, int colours, bool tmux = false,
                                  bool screen = false) {
    // The structure is filled by position and has the colours last, unlike the parameters above.
    // Changing the order of its fields means changing this line and the other places that fill it
    // by position.
    return {term, colorterm, tmux, screen, colours};
}

const std::vector<Recorded>& recorded() {
    static const std::vector<Recorded> table = {
        // Plain xterm says it has no graphics to ask about (status 3).
        {"xterm 379", env("xterm", "", 8),
         "\033[>41;379;0c\033P1$r0;48:2::1:2:3m\033\\" + kXtermPalette +
             "\033[?1;3S\033[?2;3S\033[?2;3S\033[?64;1;2;6;9;15;16;17;18;21;22;28c",
         kTrueColour, 0, 0, true},
        // In a window of 1200 x 650 pixels: the image it draws now, and the largest (maxGraphicSize).
        {"xterm 379 -ti vt340, 256 colour registers", env("xterm", "", 8),
         "\033[>19;379;0c\033P1$r0;48:2::1:2:3m\033\\\033]4;6;rgb:0000/cdcd/cdcd\033\\"
         "\033[?1;0;256S\033[?2;0;1000;650S\033[?2;0;1000;1000S\033[?63;1;2;4;6;9;15;16;22;28c",
         kSixel, 0, 0, true, 1000, 1000},
        // Its own number of registers, in a window of 80 x 24 cells.
        {"xterm 379 -ti vt340", env("xterm", "", 8),
         "\033[>19;379;0c\033P1$r0;48:2::1:2:3m\033\\\033]4;6;rgb:0000/cdcd/cdcd\033\\"
         "\033[?1;0;1024S\033[?2;0;480;312S\033[?2;0;1000;1000S\033[?63;1;2;4;6;9;15;16;22;28c",
         kSixel, 0, 0, true, 1000, 1000},
        {"kitty 0.26.5", env("xterm-kitty", "truecolor", 256),
         "\033_Gi=31;OK\033\\\033[4;396;639t\033[6;18;9t\033[>1;4000;26c\033P1$r48:2:1:2:3m\033\\"
         "\033]4;6;rgb:0d0d/cdcd/cdcd\033\\\033[?62;c",
         kKitty, 9, 18, true},
        // mlterm tells its registers, and answers the image sizes as a failure of the first item.
        {"mlterm 3.9.0", env("mlterm", "", 8),
         "\033[4;456;800t\033[6;19;10t\033[>24;279;0c\033P1$r0;48;5;16m\033\\\033]4;6;rgb:0000/cdcd/"
         "cdcd\033\\"
         "\033[?1;0;1024S\033[?1;3;0S\033[?1;3;0S\033[?63;1;2;3;4;6;7;15;18;22;29c",
         kSixel, 10, 19, true},
        // rxvt-unicode ends its palette report with a bare ESC, and sets COLORTERM to its own name.
        {"rxvt-unicode 9.30", env("rxvt-unicode-256color", "rxvt-xpm", 256),
         "\033[4;316;496t\033[>85;95;0c\033]4;6;rgb:0000/cdcd/cdcd\033\033[?1;2c", k256, 0, 0, true},
        {"st 0.9", env("st-256color", "", 256), "\033]4;6;rgb:0000/cdcd/cdcd\a\033[?6c", k256, 0, 0, true},
        {"alacritty 0.11.0", env("alacritty", "truecolor", 256),
         "\033[4;594;792t\033[>0;1700;1c\033]4;6;rgb:8a8a/bebe/b7b7\033\\\033[?6c", kTrueColour, 0, 0, true},
        {"foot 1.13.1", env("foot", "truecolor", 256),
         "\033[4;462;693t\033[6;14;7t\033[>1;011301;0c\033P1$r0;48:2::1:2:3m\033\\"
         "\033]4;6;rgb:9393/e0e0/e3e3\033\\\033[?62;4;22c",
         kSixel, 7, 14, true},
        // Not recorded here: the answers these terminals are documented to give.
        {"konsole 22", env("xterm-256color", "truecolor", 256),
         "\033_Gi=31;OK\033\\\033[>1;115;0c\033]4;6;rgb:0000/b2b2/b2b2\033\\\033[?62;22c", kKitty, 0, 0,
         true},
        {"VTE 0.70 (gnome-terminal, xfce4-terminal)", env("xterm-256color", "truecolor", 256),
         "\033[4;480;640t\033[>65;7000;1c\033]4;6;rgb:0606/9898/9a9a\033\\\033[?65;1;9c", kTrueColour, 0, 0,
         true},
        // Multiplexers: asked no strings, they answer for themselves.
        {"tmux 3.3a", env("tmux-256color", "", 256, true), "\033[>84;0;0c\033[?1;2c", k256},
        {"tmux 3.3a in a true-colour terminal", env("tmux-256color", "truecolor", 256, true),
         "\033[>84;0;0c\033[?1;2c", kTrueColour},
        {"tmux 3.3a over SSH (TERM alone)", env("screen", "", 8), "\033[>84;0;0c\033[?1;2c", k16},
        // GNU screen 4.9 has no 24-bit colour, whatever COLORTERM it inherited.
        {"GNU screen 4.9.0 in gnome-terminal", env("screen", "truecolor", 8, false, true),
         "\033[>83;40900;0c\033[?1;2c", k16},
        {"GNU screen 4.9.0, screen-256color", env("screen-256color", "truecolor", 256, false, true),
         "\033[>83;40900;0c\033[?1;2c", k256},
        {"GNU screen 5.0", env("screen-256color", "truecolor", 256, false, true),
         "\033[>83;50000;0c\033[?1;2c", kTrueColour},
        // No answer at all (a serial line, a link slower than the wait): what terminfo and COLORTERM say.
        {"a silent terminal", env("xterm", "", 8), "", k16},
        {"a silent terminal, xterm-256color", env("xterm-256color", "", 256), "", k256},
        {"a silent terminal that says true colour", env("xterm-256color", "truecolor", 256), "", kTrueColour},
        {"a silent GNU screen", env("screen", "truecolor", 8, false, true), "", k16},
        // A slow link: the answers come in pieces, keys typed in between.
        {"xterm -ti vt340 over a slow link", env("xterm", "", 8),
         "+\033[>19;379;0c\033P1$r0;48:2::1:2:3m\033\\-\033]4;6;rgb:0000/cdcd/cdcd\033\\\033[?63;1;2;4;6;22c",
         kSixel, 0, 0, true},
    };
    return table;
}

// Hands made-up replies straight to `read_answers`, without the key decoder, so that each rule of
// the choice is tried alone.
TEST(TerminalAnswers, ChooseTheEncoding) {
    const std::string vt340 = "\x1b[?63;1;2;3;4;6;9;15;22c";
    const std::string plain = "\x1b[?1;2c";
    const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";
    // A kitty reply that is not OK must count as no kitty graphics. Paired with the vt340
    // attributes, it has to fall through to sixel.
    const std::string kitty_error = "\x1b_Gi=31;ENOENT:no\x1b\\";
    const struct {
        std::vector<std::string> replies;
        // Null and "" both stand for an unset COLORTERM; the loop turns null into an empty string
        // before it fills the environment.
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
        // TERM stays xterm and both multiplexer flags stay off, so only the replies, COLORTERM and
        // the colour count can change the result.
        const platform::TerminalEnvironment environment{"xterm", c.colorterm ? c.colorterm : "", false, false,
                                                        c.colours};
        EXPECT_EQ(platform::choose_encoding(answers, environment).encoding, c.chosen)
            << (c.replies.empty() ? "no answer" : c.replies[0]);
    }
    // Both reports give the height before the width: `4;520;600t` is a window 600 wide and 520
    // high, and `6;13;6t` a cell 6 wide and 13 high. Swapped fields would show here, since no pair
    // is equal.
    const platform::TerminalAnswers sizes = platform::read_answers({"\x1b[4;520;600t", "\x1b[6;13;6t"});
    EXPECT_EQ(sizes.window_width, 600);
    EXPECT_EQ(sizes.window_height, 520);
    EXPECT_EQ(sizes.cell_width, 6);
    EXPECT_EQ(sizes.cell_height, 13);
    // The device attributes' answer marks the end, because that question is asked last. A kitty
    // answer alone must leave the program waiting.
    EXPECT_FALSE(platform::answers_complete({kitty_ok}));
    EXPECT_TRUE(platform::answers_complete({kitty_ok, plain}));
}

TEST(TerminalDetection, RecordedTerminalsGetTheirBest) {
    for (const Recorded& r : recorded()) {
        SCOPED_TRACE(r.terminal);
        std::vector<std::uint8_t> keys;
        const std::vector<std::string> replies = replies_of(r.answered, keys);
        for (const std::uint8_t key : keys)
            EXPECT_TRUE(key == '+' || key == '-') << "an answer's byte read as the key " << int(key);
        EXPECT_EQ(platform::answers_complete(replies), !r.answered.empty());
        const platform::TerminalAnswers answers = platform::read_answers(replies);
        const platform::Choice choice = platform::choose_encoding(answers, r.environment);
        EXPECT_EQ(platform::encoding_name(choice.encoding), std::string(platform::encoding_name(r.chosen)))
            << choice.why;
        EXPECT_EQ(choice.encoding, r.chosen);
        EXPECT_FALSE(choice.why.empty());
        EXPECT_EQ(answers.cell_width, r.cell_width);
        EXPECT_EQ(answers.cell_height, r.cell_height);
        EXPECT_EQ(answers.palette, r.palette);
        EXPECT_EQ(answers.sixel_width, r.sixel_width);
        EXPECT_EQ(answers.sixel_height, r.sixel_height);
    }
}

// Sixel needs a register for each of the page's 16 colours, and an image large enough to show more
// of the page than the terminal's cells would; else the characters, and the reason says why.
TEST(TerminalDetection, SixelNeedsSixteenRegistersAndARoomyImage) {
    const std::string vt340 = "\033[?63;1;2;4;6;22c";
    const struct {
        std::vector<std::string> replies;
        bool too_small;
        Encoding chosen;
        const char* why;
    } cases[] = {
        {{vt340}, false, kSixel, "the terminal lists sixel graphics"},
        {{"\033[?1;0;16S", vt340}, false, kSixel, "the terminal lists sixel graphics"},
        {{"\033[?1;0;8S", vt340}, false, k16, "the terminal's sixel has 8 colour registers"},
        {{"\033[?1;0;1024S", "\033[?2;0;100;80S", vt340},
         true,
         k16,
         "the largest sixel image the terminal draws (100 x 80) shows less than its cells"},
        // A failure or a size no terminal has tells nothing.
        {{"\033[?1;2S", "\033[?2;0;0;0S", "\033[?2;0;99999;80S", vt340},
         false,
         kSixel,
         "the terminal lists sixel graphics"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const platform::TerminalAnswers answers = platform::read_answers(c.replies);
        const platform::Choice choice = platform::choose_encoding(answers, env("xterm", "", 8), c.too_small);
        EXPECT_EQ(choice.encoding, c.chosen);
        EXPECT_EQ(choice.why.substr(0, std::string(c.why).size()), c.why);
    }
}

// The palette set for a 16-colour run is given back as the terminal reported it, entry by entry;
// an entry it did not report (or reported in a form that is no colour) gets its default back.
TEST(TerminalDetection, ThePaletteIsGivenBackAsReported) {
    const std::string all_but_6 = "\033]104;0;1;2;3;4;5;7;8;9;10;11;12;13;14;15\033\\";
    const struct {
        const char* what;
        std::string answered;
        std::string given_back;
    } cases[] = {
        {"xterm 379, every entry", kXtermPalette + "\033[?64;22c",
         "\033]4;0;rgb:0000/0000/0000;1;rgb:cdcd/0000/0000;2;rgb:0000/cdcd/0000;3;rgb:cdcd/cdcd/"
         "0000;4;rgb:0000/"
         "0000/eeee;5;rgb:cdcd/0000/cdcd;6;rgb:0000/cdcd/cdcd;7;rgb:e5e5/e5e5/e5e5;8;rgb:7f7f/7f7f/"
         "7f7f;9;rgb:"
         "ffff/0000/0000;10;rgb:0000/ffff/0000;11;rgb:ffff/ffff/0000;12;rgb:5c5c/5c5c/ffff;13;rgb:ffff/0000/"
         "ffff;14;rgb:0000/ffff/ffff;15;rgb:ffff/ffff/ffff\033\\"},
        {"st, one entry, ended by BEL", "\033]4;6;rgb:0000/cdcd/cdcd\a\033[?6c",
         "\033]4;6;rgb:0000/cdcd/cdcd\033\\" + all_but_6},
        {"rxvt-unicode, ended by a bare ESC", "\033]4;6;rgb:00/cd/cd\033\033[?1;2c",
         "\033]4;6;rgb:00/cd/cd\033\\" + all_but_6},
        {"a theme's colour", "\033]4;4;rgb:1111/2222/3333\033\\\033]4;6;rgb:0/c/c\033\\\033[?64c",
         "\033]4;4;rgb:1111/2222/3333;6;rgb:0/c/c\033\\\033]104;0;1;2;3;5;7;8;9;10;11;12;13;14;15\033\\"},
        // Nothing is sent back that is not a colour in the form asked.
        {"no colours",
         "\033]4;6;red\033\\\033]4;5;rgb:00000/0/0\033\\\033]4;16;rgb:0/0/0\033\\"
         "\033]4;7;rgb:0/0/0;8;rgb:0/0/0\033\\\033]4;x;rgb:0/0/0\033\\\033]4;1;rgb:0/0/0/0\033\\\033[?64c",
         "\033]104;0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\033\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> keys;
        const platform::TerminalAnswers answers = platform::read_answers(replies_of(c.answered, keys));
        EXPECT_TRUE(keys.empty());
        EXPECT_TRUE(answers.palette);
        EXPECT_TRUE(answers.attributes);
        EXPECT_EQ(platform::palette_given_back(answers.palette_colours), c.given_back);
    }
}

TEST(TerminalDetection, TheReasonSaysWhyFewerColours) {
    const auto why = [](const platform::TerminalEnvironment& e, const std::vector<std::string>& replies) {
        return platform::choose_encoding(platform::read_answers(replies), e).why;
    };
    EXPECT_EQ(why(env("xterm", "", 8), {}),
              "the terminal answered nothing in time; the terminfo entry of TERM=xterm has 8 colours and "
              "COLORTERM is unset");
    EXPECT_EQ(why(env("screen", "truecolor", 8, false, true), {"\033[>83;40900;0c", "\033[?1;2c"}),
              "GNU screen passes no graphics on; COLORTERM=truecolor is not believed in GNU screen before 5; "
              "the terminfo entry of TERM=screen has 8 colours");
    platform::TerminalEnvironment unread = env("xterm-256color", "", 256);
    unread.answers_read = false;
    EXPECT_EQ(why(unread, {}),
              "standard input is no terminal to read the terminal's answers from; the terminfo entry of "
              "TERM=xterm-256color has 256 colours");
    EXPECT_EQ(why(env("tmux-256color", "", 256, true), {"\033[>84;0;0c", "\033[?1;2c"}),
              "tmux passes no graphics on; the terminfo entry of TERM=tmux-256color has 256 colours");
    EXPECT_EQ(
        why(env("xterm", "", 8), {"\033P1$r0;48:2::1:2:3m\033\\", "\033[?64;22c"}),
        "the terminal answers to neither kitty graphics nor sixel; it read back a colour set in 24 bits");
}

// A locale whose characters are not UTF-8: the terminal shows a block character's bytes as others
// (some of them C1 controls), so the characters are coloured spaces, and the reason says so. The
// images are plain ASCII and stay.
TEST(TerminalDetection, NoUtf8LocaleGetsColouredSpaces) {
    const struct {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        const char* said; // what locale_not_utf8 says, "" for UTF-8
    } locales[] = {
        {nullptr, nullptr, "en_US.UTF-8", ""},
        {nullptr, nullptr, "C.utf8", ""},
        {"", "", "de_DE.UTF-8@euro", ""},
        {nullptr, "en_GB.UTF-8", "C", ""},
        {"C", nullptr, "en_US.UTF-8", "LC_ALL=C"},
        {"POSIX", "en_US.UTF-8", nullptr, "LC_ALL=POSIX"},
        {nullptr, nullptr, "de_DE.ISO-8859-1", "LANG=de_DE.ISO-8859-1"},
        {nullptr, nullptr, "de_DE@euro", "LANG=de_DE@euro"},
        {nullptr, "C", "en_US.UTF-8", "LC_CTYPE=C"},
        {nullptr, nullptr, nullptr, "LANG unset"},
        {"", nullptr, "", "LANG unset"},
    };
    for (const auto& l : locales)
        EXPECT_EQ(platform::locale_not_utf8(l.lc_all, l.lc_ctype, l.lang), l.said)
            << (l.lc_all ? l.lc_all : "-") << " " << (l.lc_ctype ? l.lc_ctype : "-") << " "
            << (l.lang ? l.lang : "-");

    const struct {
        platform::TerminalEnvironment environment;
        std::vector<std::string> replies;
        Encoding chosen;
    } cases[] = {
        {env("xterm", "", 8),
         {"\033P1$r0;48:2::1:2:3m\033\\", "\033[?64;22c"},
         {Protocol::spaces, ColourDepth::truecolor}},
        {env("xterm-256color", "", 256), {}, {Protocol::spaces, ColourDepth::colours256}},
        {env("tmux-256color", "", 256, true),
         {"\033[>84;0;0c", "\033[?1;2c"},
         {Protocol::spaces, ColourDepth::colours256}},
        {env("xterm", "", 8), {"\033[?63;1;2;4;6;22c"}, kSixel},
        {env("xterm-kitty", "", 256), {"\033_Gi=31;OK\033\\", "\033[?62;c"}, kKitty},
    };
    for (const auto& c : cases) {
        platform::TerminalEnvironment e = c.environment;
        e.not_utf8 = "LC_ALL=C";
        const platform::TerminalAnswers answers = platform::read_answers(c.replies);
        const platform::Choice choice = platform::choose_encoding(answers, e);
        EXPECT_EQ(choice.encoding, c.chosen) << choice.why;
        EXPECT_EQ(choice.fallback(),
                  choice.why.find("the locale (LC_ALL=C) is not UTF-8") != std::string::npos)
            << choice.why;
        EXPECT_FALSE(platform::draws_quadrants(answers, e));
    }
}

// Inside tmux or GNU screen no APC or DCS string is sent at all: either would become the title.
TEST(TerminalDetection, MultiplexersAreAskedNoStrings) {
    // A multiplexer is known either by its flag, as with TERM=rxvt inside GNU screen, or by TERM
    // alone, as with `screen.xterm-256color`, where neither flag is set.
    const struct {
        platform::TerminalEnvironment environment;
        bool multiplexer;
    } cases[] = {
        {env("xterm", "", 8), false},
        {env("xterm-256color", "", 256, true), true},
        {env("rxvt", "", 8, false, true), true},
        {env("screen.xterm-256color", "", 256), true},
        {env("tmux-256color", "", 256), true},
        {env("screen", "", 8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.term);
        const std::string asked = platform::terminal_questions(c.environment);
        EXPECT_EQ(platform::in_multiplexer(c.environment), c.multiplexer);
        // This and the next two checks work both ways: the string openers for APC, DCS and OSC
        // must be absent in a multiplexer and present elsewhere, so dropping a question for
        // ordinary terminals fails as well.
        EXPECT_EQ(asked.find("\033_") == std::string::npos, c.multiplexer);
        EXPECT_EQ(asked.find("\033P") == std::string::npos, c.multiplexer);
        EXPECT_EQ(asked.find("\033]") == std::string::npos, c.multiplexer);
        // The primary device attributes last: their answer is the last to come.
        EXPECT_EQ(asked.substr(asked.size() - 3), "\033[c");
    }
    // The first case has both TERM=dumb and no colours, so it fixes the result for the pair, not
    // which of the two decides.
    EXPECT_TRUE(platform::shows_nothing(env("dumb", "", 0)));
    EXPECT_FALSE(platform::shows_nothing(env("xterm", "", 8)));
}

// An encoding the user chose asks only what it needs, and one that needs nothing asks nothing; with
// anything asked, the device attributes come last.
// The mouse is reported where the terminal says it knows mode 1000, outside the Linux console and
// multiplexers; it is asked about with the other questions, before the device attributes.
TEST(TerminalDetection, TheMouseWhereTheTerminalKnowsItsMode) {
    const std::string da1 = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
    const struct {
        const char* answer;
        bool known;
    } answers[] = {{"\033[?1000;2$y", true},
                   {"\033[?1000;1$y", true},
                   {"\033[?1000;3$y", true},
                   {"\033[?1000;0$y", false},
                   {"\033[?1000;4$y", false},
                   {"\033[?1006;2$y", false},
                   {"", false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        std::vector<std::string> replies = {da1};
        if (*a.answer) replies.insert(replies.begin(), a.answer);
        const platform::TerminalAnswers read = platform::read_answers(replies);
        EXPECT_EQ(read.mouse, a.known);
        EXPECT_EQ(platform::reports_mouse(read, env("xterm", "", 8)), a.known);
        EXPECT_FALSE(platform::reports_mouse(read, env("linux", "", 8)));
        EXPECT_FALSE(platform::reports_mouse(read, env("tmux-256color", "", 256, true)));
        EXPECT_FALSE(platform::reports_mouse(read, env("screen", "", 8, false, true)));
    }
    const std::string ask = "\033[?1000$p\033[c";
    const std::string asked = platform::terminal_questions(env("xterm", "", 8));
    EXPECT_EQ(asked.substr(asked.size() - ask.size()), ask);
    platform::Questions no_mouse;
    no_mouse.mouse = false;
    EXPECT_EQ(platform::terminal_questions(env("xterm", "", 8), no_mouse).find("\033[?1000"),
              std::string::npos);
    EXPECT_EQ(platform::terminal_questions(env("linux", "", 8)).find("\033[?1000"), std::string::npos);
    EXPECT_EQ(platform::terminal_questions(env("xterm", "", 8, true)).find("\033[?1000"), std::string::npos);
    EXPECT_TRUE(platform::mouse_turned_off("off"));
    EXPECT_FALSE(platform::mouse_turned_off(nullptr));
    EXPECT_FALSE(platform::mouse_turned_off("on"));
}

TEST(TerminalDetection, AChosenEncodingAsksOnlyWhatItNeeds) {
    const std::string kitty_query = "\033_G";
    const std::string sizes = "\033[14t\033[16t";
    const std::string secondary = "\033[>c";
    const std::string read_back = "\033P$qm";
    const std::string palette = "\033]4;0;?\033\\";
    const std::string sixel = "\033[?2;4;0S";
    const std::vector<std::string> all = {kitty_query, sizes, secondary, read_back, palette, sixel};
    const struct {
        const char* screen;
        std::vector<std::string> asked;
    } cases[] = {
        {"terminal", all},
        {"terminal:kitty", {sizes}},
        {"terminal:sixel", {sizes, sixel}},
        {"terminal:truecolor", {}},
        {"terminal:256", {}},
        {"terminal:16", {palette}},
        {"terminal:quadrants", {secondary, read_back, palette}},
        {"terminal:spaces", {secondary, read_back, palette}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const std::string name = c.screen;
        const auto forced = name == "terminal" ? std::nullopt : platform::encoding_named(name.substr(9));
        ASSERT_TRUE(name == "terminal" || forced);
        const std::string asked =
            platform::terminal_questions(env("xterm", "", 8), platform::questions_for(forced));
        for (const std::string& question : all) {
            const bool wanted = std::find(c.asked.begin(), c.asked.end(), question) != c.asked.end();
            EXPECT_EQ(asked.find(question) != std::string::npos, wanted) << question.substr(1);
        }
        if (c.asked.empty()) {
            EXPECT_EQ(asked, "");
        } else {
            EXPECT_EQ(asked.substr(asked.size() - 3), "\033[c");
        }
    }
}

// A terminal's answer is believed only for sizes a terminal can have; the rest is as if unsaid.
TEST(TerminalDetection, SizesBeyondARealTerminalAreIgnored) {
    // The limits are tried on both sides: a cell of 64 x 128 and a window of 16384 x 16384 are
    // kept, one pixel more is not. A bad number drops its whole report: `6;20;65t` loses its good
    // height of 20 too. Zero, a negative number, a missing field and one too large for an int are
    // all treated the same way.
    const struct {
        std::string reply;
        int cell_width, cell_height, window_width, window_height;
    } cases[] = {
        {"\033[6;128;64t", 64, 128, 0, 0},
        {"\033[6;1000;500t", 0, 0, 0, 0},
        {"\033[6;20;65t", 0, 0, 0, 0},
        {"\033[6;129;10t", 0, 0, 0, 0},
        {"\033[6;0;10t", 0, 0, 0, 0},
        {"\033[6;99999999999;10t", 0, 0, 0, 0},
        {"\033[4;16384;16384t", 0, 0, 16384, 16384},
        {"\033[4;99999999;99999999t", 0, 0, 0, 0},
        {"\033[4;16385;800t", 0, 0, 0, 0},
        {"\033[4;-5;800t", 0, 0, 0, 0},
        {"\033[4;600t", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Leaves out the leading ESC, so that a failure message does not send an escape sequence
        // to the terminal showing it.
        SCOPED_TRACE(c.reply.substr(1));
        // Each reply is read alone into new answers, so a 0 means that nothing was taken from it.
        const platform::TerminalAnswers a = platform::read_answers({c.reply});
        EXPECT_EQ(a.cell_width, c.cell_width);
        EXPECT_EQ(a.cell_height, c.cell_height);
        EXPECT_EQ(a.window_width, c.window_width);
        EXPECT_EQ(a.window_height, c.window_height);
    }
}

TEST(TerminalDetection, ZizeCellNamesACellsPixels) {
    // Here the width comes first, unlike in the terminal's reports, and the limits are the same 64
    // x 128. The value must match from end to end: a capital X, a leading space, a trailing `px`
    // or a missing number refuses it.
    const struct {
        const char* value;
        bool ok;
        int width, height;
    } cases[] = {
        {"8x16", true, 8, 16},  {"10x22", true, 10, 22}, {"64x128", true, 64, 128}, {"65x16", false, 0, 0},
        {"8x129", false, 0, 0}, {"0x16", false, 0, 0},   {"8X16", false, 0, 0},     {"8x", false, 0, 0},
        {"x16", false, 0, 0},   {"8x16px", false, 0, 0}, {" 8x16", false, 0, 0},    {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start at 0 for each value, so the checks below also show that a refused value
        // leaves no half-read size behind, such as the 8 of `8x`.
        int width = 0;
        int height = 0;
        EXPECT_EQ(platform::cell_named(c.value, width, height), c.ok) << c.value;
        EXPECT_EQ(width, c.width) << c.value;
        EXPECT_EQ(height, c.height) << c.value;
    }
}

// The cell's pixels: the user's ZIZE_CELL first, then the terminal's size report, then its
// answers; never beyond what a terminal can have.
TEST(TerminalSize, CellsFromTheBelievableSourceFirst) {
    platform::TerminalAnswers cells;
    cells.cell_width = 9;
    cells.cell_height = 18;
    platform::TerminalAnswers named = cells;
    named.cell_named = true;
    platform::TerminalAnswers window;
    window.window_width = 800;
    window.window_height = 480;
    platform::TerminalAnswers sixel = cells;
    sixel.sixel_width = 1000;
    sixel.sixel_height = 900;
    const struct {
        platform::ConsoleSize now;
        platform::TerminalAnswers answers;
        int columns, rows, cell_width, cell_height;
        int sixel_width = 0, sixel_height = 0;
    } cases[] = {
        {{160, 50, 0, 0}, sixel, 160, 50, 9, 18, 1000, 900},
        {{100, 30, 700, 420}, cells, 100, 30, 7, 14},
        {{100, 30, 700, 420}, named, 100, 30, 9, 18},
        {{100, 30, 0, 0}, cells, 100, 30, 9, 18},
        {{100, 30, 0, 0}, window, 100, 30, 8, 16},
        {{100, 30, 0, 0}, {}, 100, 30, 0, 0},
        {{0, 0, 0, 0}, {}, 80, 24, 0, 0},
        // A size report no terminal makes: its pixels are not believed.
        {{100, 30, 99999, 99999}, cells, 100, 30, 9, 18},
        {{10, 10, 10000, 10000}, {}, 10, 10, 0, 0},
        // Cells beyond any screen are the fit's to bound.
        {{65535, 65535, 0, 0}, cells, 65535, 65535, 9, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.now.columns) + "x" + std::to_string(c.now.rows));
        const platform::TerminalSize size = platform::terminal_size(c.now, c.answers);
        EXPECT_EQ(size.columns, c.columns);
        EXPECT_EQ(size.rows, c.rows);
        EXPECT_EQ(size.cell_width, c.cell_width);
        EXPECT_EQ(size.cell_height, c.cell_height);
        EXPECT_EQ(size.sixel_width, c.sixel_width);
        EXPECT_EQ(size.sixel_height, c.sixel_height);
    }
}

} // namespace
