// What the operating system provides to the rest of the layer: the terminal the program was
// started in, the thread that reads its keys, and files. Each system has a folder that implements
// these (posix/).
#pragma once

#include <string>

#include "core/page.h"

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

// Starts, once, the thread that reads the terminal's keys into `queue`.
void start_terminal_reader(KeyQueue& queue);

// What saving a file gave: the name of the file written, or why none was.
struct Saved {
    std::string name;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Writes the page as a PNG file, zize-NNN.png in `directory`, NNN the first number from 001 whose
// file does not exist yet. A file is never replaced: each is created exclusively. After a failure
// no file is left behind.
Saved save_screenshot(const Page& page, const std::string& directory);

} // namespace platform
