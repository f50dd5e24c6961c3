// SPDX-License-Identifier: GPL-2.0-or-later
// What the system gives of the terminal the program was started in: its settings, its keys, and
// for a screen that draws in it (terminal/), writing to it, its size and its description. Each
// system has a folder that implements these (posix/; web/ for the text screen of a web page,
// which has no terminal screen and so implements only the first part).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class KeyQueue;

// Makes standard output unbuffered and, when standard input is a terminal, turns off its echo and
// line editing. The settings found are put back on every way out, an abnormal end included, and
// while the program is suspended. Ways out the parent turned off (as nohup does) stay off. Opens
// the standard descriptors first (below). Safe to call more than once.
void console_start();

// Opens the null device on each of standard input, output and error that is closed, so that no
// connection or file opened later takes its place and receives what is meant for it.
void open_standard_descriptors();

// Puts the terminal's settings back at once, for a way out that bypasses exit (a crash); it does
// only what is safe at any moment.
void console_restore_now();

// In graphics mode Ctrl-C is an ordinary key code (3); in text mode it is the terminal's break key.
void console_break_key(bool enabled);

// Clears the terminal and homes its cursor; does nothing when standard output is no terminal.
void console_clear();

// Writes "zize: " and `message` as a line on standard error, if it can take the line now: a message
// never makes the program wait (on a pipe nobody reads, say); one it cannot take is dropped.
void console_message(std::string_view message);

// Starts, once, what reads the terminal's keys into `queue`; returns whether it runs. Where it
// cannot start, says so the first time and ends the input, as if the terminal had nothing to give.
bool start_terminal_reader(KeyQueue& queue);

// Waits up to timeout_ms (-1: for ever) until the terminal's keys have put a code in `queue` or
// its input has ended; returns whether either is so.
bool console_wait(KeyQueue& queue, int timeout_ms);

// --- for a screen that shows the picture in the terminal itself ---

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
