// SPDX-License-Identifier: GPL-2.0-or-later
// The text console and keyboard calls the program makes, as the original run-time library had
// them, and the one string routine of that library it uses. Text goes to standard output; printf
// is the standard one (output is unbuffered).
#pragma once

#include <cstddef>

// Clears the terminal and puts the cursor at its top-left corner; writes nothing when standard
// output is not a terminal.
void clrscr();

// Waits for the next key code (0-255) and returns it; a key without a character gives 0 and then
// its scan code. Keys come from the terminal and, while it is open, the window, in arrival order.
int getch();

// Non-zero when a key code is waiting. Sleeps briefly when none is, so asking in a loop costs nothing.
int kbhit();

// 0 when the first n characters of s and t match, ignoring case (ASCII letters).
int strnicmp(const char* s, const char* t, std::size_t n);
