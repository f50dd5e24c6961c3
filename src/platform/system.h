// SPDX-License-Identifier: GPL-2.0-or-later
// What the operating system provides to the rest of the layer: the terminal the program was
// started in, the thread that reads its keys, and files. Each system has a folder that implements
// these (posix/, web/).
#pragma once

#include <string>
#include <string_view>

#include "graphics/page.h"

namespace platform {

class KeyQueue;

// Makes standard output unbuffered and, when standard input is a terminal, turns off its echo and
// line editing. The settings found are put back at exit, on a fatal signal and on suspension.
// Signals the parent ignores stay ignored. Opens the standard descriptors first (below).
// Safe to call more than once.
void console_start();

// Opens /dev/null on each of standard input, output and error that is closed, so that no
// connection or file opened later takes its number and receives what is meant for it.
void open_standard_descriptors();

// Puts the terminal's settings back at once; safe in a signal handler, for a way out that
// bypasses exit.
void console_restore_now();

// In graphics mode Ctrl-C is an ordinary key code (3); in text mode it is the terminal's break key.
void console_break_key(bool enabled);

// The bytes that clear the terminal and home its cursor; empty when standard output is no terminal.
const char* console_clear_sequence();

// For a screen that shows the picture in the terminal itself: `leave` gives the terminal back its
// normal screen and cursor, and is written to standard output on every way out the settings are
// restored on (exit, a fatal signal, suspension); `enter` takes the picture's screen again on
// resuming, and then `resumed` is called, from the signal handler, so it must only do what is safe
// there. Empty strings and nullptr end it. Each string is cut at 256 bytes.
void console_graphics_mode(std::string_view enter, std::string_view leave, void (*resumed)());

// The terminal's control string for a terminfo capability (smcup, rmcup, civis, cnorm), or
// `fallback` (xterm's) when the terminal's description has none.
std::string terminal_capability(const char* name, const char* fallback);
// Whether the terminal's description has a boolean capability (bce: erasing fills with the
// background colour).
bool terminal_flag(const char* name);
// How many colours the terminal's description says it has, 0 when it says nothing.
int terminal_colours();

// Starts, once, the thread that reads the terminal's keys into `queue`.
void start_terminal_reader(KeyQueue& queue);

// Waits up to timeout_ms (-1: for ever) until the terminal's keys have put a code in `queue` or
// its input has ended; returns whether either is so.
bool console_wait(KeyQueue& queue, int timeout_ms);

// What saving a file gave: the name of the file written, or why none was.
struct Saved {
    std::string name;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Writes the page as a PNG file of width x height pixels (see encode_png), zize-NNN.png in
// `directory`, NNN the first number from 001 whose file does not exist yet. A file is never
// replaced: each is created exclusively. After a failure no file is left behind.
Saved save_screenshot(const Page& page, const std::string& directory, int width = kPageWidth,
                      int height = kPageHeight);

} // namespace platform
