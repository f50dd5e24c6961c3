// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the bytes a terminal sends into key presses for the keyboard model, which gives the
// original keyboard's codes: characters as their text, control bytes as Ctrl with their key,
// function and cursor keys (xterm, VT, rxvt and Linux console sequences) as their positions with
// the modifiers they carry, ESC followed by a key as Alt with that key, a lone ESC as ESC. What the terminal
// sends of its own is no key: its answers to the screen's questions (device attributes
// `ESC [ ? ... c`, window reports `ESC [ ... t`) and every string (DCS `ESC P`, OSC `ESC ]`, APC
// `ESC _`, up to the string terminator `ESC \`) are kept aside, whole, for whoever asked, and a
// string terminator alone is dropped, as are mouse reports (X10, SGR and urxvt forms).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How long a lone ESC waits for the rest of a sequence before it is the ESC key: ESCDELAY's
// milliseconds when it is set to a number (as curses programs take it), else long enough for a
// link that delivers a key's bytes with gaps between them.
int escape_timeout_ms(const char* escdelay);

class TerminalDecoder {
  public:
    // Takes one byte; appends to `out` the key codes it completes.
    void feed(std::uint8_t byte, std::vector<std::uint8_t>& out);

    // True while bytes are held back as the start of a sequence or string that may still go on.
    bool pending() const;

    // No more bytes came within the escape time-out, or the input ended: completes what is held
    // (a string cut off so is dropped).
    void flush(std::vector<std::uint8_t>& out);

    // Moves the terminal's answers completed so far, oldest first, to the end of `out`.
    void take_replies(std::vector<std::string>& out);

    // Whether Alt may come as the letter with its eighth bit set (xterm's default, "ø" for Alt+x),
    // where meta is not known to send ESC: then a Latin-1 letter that is an ASCII letter plus 128
    // is Alt with that letter.
    void take_eight_bit_meta(bool on) { eight_bit_meta_ = on; }

  private:
    bool eight_bit_meta_ = false;
    std::vector<std::uint8_t> held_;
    std::vector<std::string> replies_;
};

} // namespace platform
