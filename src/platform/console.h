// The terminal the program was started in: its settings while the program runs, and their
// restoration on every way out.
#pragma once

namespace platform {

// Makes standard output unbuffered and, when standard input is a terminal, turns off its echo and
// line editing. The settings found are put back at exit, on a fatal signal and on suspension.
// Safe to call more than once.
void console_start();

// In graphics mode Ctrl-C is an ordinary key code (3); in text mode it is the terminal's break key.
void console_break_key(bool enabled);

} // namespace platform
