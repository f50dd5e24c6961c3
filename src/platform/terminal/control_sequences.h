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
