// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the bytes a terminal sends into key presses for the keyboard model, which gives the
// original keyboard's codes: characters as their text, control bytes as Ctrl with their key,
// function and cursor keys (xterm, VT, rxvt and Linux console sequences) as their positions with
// the modifiers they carry, ESC followed by a key as Alt with that key, a lone ESC as ESC. What the terminal
// sends of its own is no key: its answers to the screen's questions (device attributes
// `ESC [ ? ... c`, window reports `ESC [ ... t`) and every string (DCS `ESC P`, OSC `ESC ]`, APC
// `ESC _`, up to the string terminator `ESC \`) are kept aside, whole, for whoever asked, and a
// string terminator alone is dropped. Mouse reports (X10, SGR and urxvt forms) are kept aside too,
// read, for the screen that switched them on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How long a lone ESC waits for the rest of a sequence before it is the ESC key: ESCDELAY's
// milliseconds when it is set to a number (as curses programs take it), else long enough for a
// link that delivers a key's bytes with gaps between them.
int escape_timeout_ms(const char* escdelay);

// What a mouse report says: a button pressed or let go, the mouse moved with a button held, the
// wheel turned (away from the user is up), at a terminal cell counted from 0.
struct MouseReport {
    enum class Action : std::uint8_t { press, release, motion, wheel_up, wheel_down };
    Action action = Action::press;
    int button = 0; // 0 the left, 1 the middle, 2 the right; 3 none, or not said (X10's release)
    int column = 0;
    int row = 0;
    std::uint64_t ms = 0; // when it was read, in milliseconds from any fixed start
};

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

    // Moves the mouse reports completed so far, oldest first, to the end of `out`.
    void take_mouse(std::vector<MouseReport>& out);

    // Whether Alt may come as the letter with its eighth bit set (xterm's default, "ø" for Alt+x),
    // where meta is not known to send ESC: then a Latin-1 letter that is an ASCII letter plus 128
    // is Alt with that letter.
    void take_eight_bit_meta(bool on) { eight_bit_meta_ = on; }

  private:
    bool eight_bit_meta_ = false;
    std::vector<std::uint8_t> held_;
    std::vector<std::string> replies_;
    std::vector<MouseReport> mouse_;
};

} // namespace platform
