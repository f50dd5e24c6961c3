// SPDX-License-Identifier: GPL-2.0-or-later
// Which encoding a terminal takes, found from what its environment says and from its own answers
// to a few questions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"

namespace platform {

// What the environment says of the terminal before it is asked anything.
struct TerminalEnvironment {
    std::string term;          // TERM
    std::string colorterm;     // COLORTERM
    bool in_tmux = false;      // TMUX is set
    bool in_screen = false;    // STY is set (GNU screen)
    int described_colours = 0; // the colours of TERM's terminfo entry, 0 when it says nothing
    bool answers_read = true;  // standard input is the terminal, so its answers can be read
    // What makes the locale's characters other than UTF-8, as "LC_ALL=C" or "LANG unset"; empty
    // when they are UTF-8.
    std::string not_utf8 = {};
};

// What locale_not_utf8 says of the locale these variables make (each null or empty when unset):
// the first set of LC_ALL, LC_CTYPE and LANG names it, and its characters are UTF-8 when its
// codeset is ("en_US.UTF-8", "C.utf8"); with none set it is the C locale's, ASCII.
std::string locale_not_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// A multiplexer shows an APC or DCS string it does not know as its window's title: inside one,
// nothing but plain control sequences is asked.
bool in_multiplexer(const TerminalEnvironment& environment);

// Whether the terminal cannot show a picture at all (TERM=dumb).
bool shows_nothing(const TerminalEnvironment& environment);

// The questions, in one write: kitty's graphics query, the window's and a cell's size in pixels,
// the secondary device attributes (which name a multiplexer and its version), a colour set in 24
// bits and read back (DECRQSS), the 16 palette entries (to be given back after the run, and
// whether the palette can be set at all), sixel's colour registers and image sizes
// (XTSMGRAPHICS), whether mouse reporting is known (DECRQM), and last the primary device attributes, which
// every terminal answers, and answers after the others, so its answer means all answers are in. Inside a
// multiplexer the strings and the graphics questions are left out. Only those `asked` go out, and nothing at
// all (not even the device attributes) when none is.
struct Questions {
    bool kitty = true;     // kitty's graphics query
    bool sizes = true;     // the window's and a cell's size in pixels
    bool secondary = true; // the secondary device attributes
    bool colours = true;   // a colour set in 24 bits and read back
    bool palette = true;   // the 16 palette entries
    bool sixel = true;     // sixel's colour registers and image sizes
    bool mouse = true;     // whether mouse reporting is known, where anything else is asked
};
std::string terminal_questions(const TerminalEnvironment& environment, const Questions& asked = {});
// Every question where the terminal's answers choose the encoding; where the user chose it, only
// what that encoding needs: the cell's size for an image (and sixel's image sizes), the palette for
// 16 colours, and for characters in the colours the terminal answers for, what chooses them.
Questions questions_for(const std::optional<EncodingRequest>& forced);

// What the answers said. Sizes beyond what a real terminal has are taken as not said.
struct TerminalAnswers {
    bool attributes = false;    // the primary device attributes came
    bool sixel = false;         // ... and list sixel graphics (4)
    bool kitty = false;         // the graphics query was answered OK
    int secondary = -1;         // the first number of the secondary device attributes, if they came
    int version = 0;            // ... and the second, the terminal's version
    bool direct_colour = false; // the colour set in 24 bits read back as it was set
    bool palette = false;       // a palette entry was reported
    int window_width = 0;       // pixels, when reported
    int window_height = 0;
    int cell_width = 0;
    int cell_height = 0;
    bool cell_named = false;  // the cell's size is the user's (ZIZE_CELL), before any the terminal tells
    int colour_registers = 0; // sixel's colour registers, when reported
    int sixel_width = 0;      // the largest sixel image the terminal draws, in pixels, when reported
    int sixel_height = 0;
    bool mouse = false; // the terminal knows mouse reporting (mode 1000)
    // Each palette entry's colour as reported ("rgb:..."), empty where it was not.
    std::array<std::string, 16> palette_colours;
};
TerminalAnswers read_answers(const std::vector<std::string>& replies);
// Whether the answers are all in: the primary device attributes came.
bool answers_complete(const std::vector<std::string>& replies);

// Whether the mouse is to be reported: the terminal said it knows mouse reporting, and it is not the
// Linux console (whose mouse is gpm's) nor inside a multiplexer, which may keep the reports for
// itself and cannot be asked whether it passes them on.
bool reports_mouse(const TerminalAnswers& answers, const TerminalEnvironment& environment);

// Whether ZIZE_MOUSE (null when unset) turns the mouse off: "off", and no mouse mode is sent.
bool mouse_turned_off(const char* zize_mouse);

// The largest cell and window an answer is believed for, in pixels.
inline constexpr int kMaxCellWidth = 64;
inline constexpr int kMaxCellHeight = 128;
inline constexpr int kMaxWindowSide = 16384;

// ZIZE_CELL=WxH: a cell's width and height in pixels, for a terminal that tells none; false
// when the value is no such size (or beyond the limits above).
bool cell_named(std::string_view value, int& width, int& height);

// The encoding chosen, and in words why, for a user who sees fewer colours than they expect.
struct Choice {
    Encoding encoding;
    std::string why;
    // Whether the picture is in characters only, not the terminal's pixels.
    bool fallback() const { return in_cells(encoding.protocol); }
};

// kitty's protocol, else sixel, else half-blocks (coloured spaces where the locale is not UTF-8): in true
// colour when the terminal read back a colour set in 24 bits or an honest COLORTERM says so, in 256 colours
// when its terminfo entry has them, else in the 16. COLORTERM is not believed inside GNU screen before
// version 5, which shows no true colour whatever the terminal around it can. Sixel needs 16 colour registers,
// and is passed over where `sixel_too_small`: its largest image shows less of the page than the cells would.
Choice choose_encoding(const TerminalAnswers& answers, const TerminalEnvironment& environment,
                       bool sixel_too_small = false);

} // namespace platform
