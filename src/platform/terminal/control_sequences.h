// SPDX-License-Identifier: GPL-2.0-or-later
// The control sequences the terminal screen sends, each named once.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kCsi = "\x1b[";           // control sequence introducer
inline constexpr std::string_view kDcs = "\x1bP";           // device control string, as sixel
inline constexpr std::string_view kApc = "\x1b_";           // application program command, as kitty's
inline constexpr std::string_view kStringEnd = "\x1b\\";    // ends a DCS or APC string
inline constexpr std::string_view kCursorHome = "\x1b[H";   // the cursor to the top left cell
inline constexpr std::string_view kEraseScreen = "\x1b[2J"; // every cell blank, in the background colour
inline constexpr std::string_view kBlackBackground = "\x1b[40m";
inline constexpr std::string_view kAttributesOff = "\x1b[0m";
inline constexpr std::string_view kClearScreen = "\x1b[0m\x1b[H\x1b[2J"; // attributes off, home, erase
inline constexpr std::string_view kHomeAndErase = "\x1b[H\x1b[2J";       // home, then erase: a clear screen
// xterm's own, for a terminal whose terminfo entry names none: the alternate screen taken and
// left, the cursor hidden and shown.
inline constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kNormalScreen = "\x1b[?1049l";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// Meta (Alt) sends ESC before the key (xterm's own default sends an 8-bit character); the
// terminal's setting saved before and restored after (XTSAVE, XTRESTORE).
inline constexpr std::string_view kMetaSendsEscape = "\x1b[?1036s\x1b[?1036h";
inline constexpr std::string_view kMetaRestored = "\x1b[?1036r";
// Mouse reporting: presses, releases and moves with a button held (1000, 1002), reported in SGR's
// form (1006), else urxvt's (1015) where only that is known, else X10's; and all of it off again.
// Each encoding set replaces the one before, so the one most wanted goes last.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1015h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1015l\x1b[?1002l\x1b[?1000l";
// kitty graphics: every image deleted, its data freed (d=A), no answer (q=2).
inline constexpr std::string_view kDeleteImages = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The questions and how their answers begin. kitty's graphics query, a 1 x 1 image id 31 asked
// about and not shown (answered `APC G i=31;OK ST` where the protocol is had).
inline constexpr std::string_view kAskKittyGraphics = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kKittyAnswer = "\x1b_G";
// The window's and a cell's size in pixels (answered `CSI 4 ; h ; w t`, `CSI 6 ; h ; w t`).
inline constexpr std::string_view kAskWindowPixels = "\x1b[14t";
inline constexpr std::string_view kAskCellPixels = "\x1b[16t";
// The secondary device attributes (answered `CSI > class ; version ; ... c`) and the primary
// (answered `CSI ? class ; features ... c`, which XTSMGRAPHICS's answers begin as too).
inline constexpr std::string_view kAskSecondaryAttributes = "\x1b[>c";
inline constexpr std::string_view kSecondaryAnswer = "\x1b[>";
inline constexpr std::string_view kAskPrimaryAttributes = "\x1b[c";
inline constexpr std::string_view kPrivateAnswer = "\x1b[?";
// Whether the terminal knows mouse reporting: DECRQM of mode 1000 (answered `CSI ? 1000 ; n $ y`,
// n 1 or 3 set, 2 reset, 0 or 4 not to be had).
inline constexpr std::string_view kAskMouseMode = "\x1b[?1000$p";
inline constexpr std::string_view kMouseModeAnswer = "\x1b[?1000;";
// DECRQSS of the graphic rendition in force (answered `DCS 1 $ r ... m ST`).
inline constexpr std::string_view kAskRendition = "\x1bP$qm\x1b\\";
inline constexpr std::string_view kRenditionAnswer = "\x1bP1$r";
// A palette entry reported: `OSC 4 ; n ; rgb:... ST` (or BEL).
inline constexpr std::string_view kPaletteAnswer = "\x1b]4;";

// The palette (OSC 4 ; n ; colour, several entries in one; "?" for a colour asks it, answered
// `OSC 4 ; n ; rgb:... ST`), and entries given back the terminal's own default (OSC 104 ; n ...;
// with no entry, every one).
inline constexpr std::string_view kSetPalette = "\x1b]4";
inline constexpr std::string_view kResetPalette = "\x1b]104";
// XTSMGRAPHICS questions, in the three-parameter form xterm answers: sixel's colour registers
// (answered `CSI ? 1 ; 0 ; N S`), the image size it draws now and the largest it may be set to
// (each answered `CSI ? 2 ; 0 ; W ; H S`; xterm's now is its window within its maxGraphicSize).
inline constexpr std::string_view kAskColourRegisters = "\x1b[?1;1;0S";
inline constexpr std::string_view kAskSixelSize = "\x1b[?2;1;0S";
inline constexpr std::string_view kAskLargestSixel = "\x1b[?2;4;0S";

// The cursor to a cell, both counted from 0.
inline void put_cursor(int row, int column, std::string& out) {
    out += kCsi;
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

// The cursor to a cell, home by its shortest sequence.
inline void put_cursor_at(int row, int column, std::string& out) {
    if (row == 0 && column == 0)
        out += kCursorHome;
    else
        put_cursor(row, column, out);
}

} // namespace platform
