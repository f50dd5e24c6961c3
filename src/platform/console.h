// SPDX-License-Identifier: GPL-2.0-or-later
// What the system gives of the terminal the program was started in: its settings, its keys and
// messages. Each system has a folder that implements these (posix/, windows/; web/ for the text
// screen of a web page).
#pragma once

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

// Puts the terminal's settings back, writes `line` (ending in a newline) on standard error and ends
// the process with `status` at once, bypassing exit: for a way out from any thread or a signal
// handler (a lost display), doing only what is safe at any moment.
[[noreturn]] void console_end_now(const char* line, int status);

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

} // namespace platform
