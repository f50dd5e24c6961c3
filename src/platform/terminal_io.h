// SPDX-License-Identifier: GPL-2.0-or-later
// What the system gives a screen that shows the picture in the terminal itself (terminal/):
// writing to the terminal, its size and its resizes, the bytes that enter and leave graphics mode,
// and its description. posix/ implements these; the other systems have no terminal screen.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether standard input, or output, is a terminal.
bool console_input_is_terminal();
bool console_output_is_terminal();

// Writes all of `bytes` to standard output; false when it takes no more (the terminal is gone).
bool console_write(std::string_view bytes);

// The terminal's size: its cells, and its pixels where it tells them (else 0).
struct ConsoleSize {
    int columns = 0;
    int rows = 0;
    int width = 0;
    int height = 0;
};
ConsoleSize console_size();

// `resized` is called whenever the terminal changes size, until console_on_resize(nullptr). It
// may be called at any moment, interrupting the program, so it must only do what is safe then
// (set a flag, wake a Waiter).
void console_on_resize(void (*resized)());

// `leave` gives the terminal back its normal screen and cursor, and is written to standard output
// on every way out the settings are restored on (exit, an abnormal end, suspension); `enter`
// takes the picture's screen again on resuming, and then `resumed` is called, as `resized` is
// (above); it is called too when Ctrl+L is typed, for the picture to be drawn whole again, and the
// key is then the screen's own, no code for the program. Empty strings and nullptr end it. Each
// string is cut at 1024 bytes.
void console_graphics_mode(std::string_view enter, std::string_view leave, void (*resumed)());

// What the terminal's own description says of it; where it names no sequence, xterm's.
struct TerminalDescription {
    std::string alternate_screen; // takes the alternate screen
    std::string normal_screen;    // gives the normal screen back
    std::string hide_cursor;
    std::string show_cursor;
    bool erase_fills_background = false; // erasing fills with the background colour
    int colours = 0;                     // how many it has, 0 when it says nothing
    bool moves_cursor = true;            // it can put the cursor anywhere (false for TERM=dumb)
};
const TerminalDescription& terminal_description();

} // namespace platform
