// SPDX-License-Identifier: GPL-2.0-or-later
// The program shell: command-line check, title screen and key commands.
#pragma once

#include <cstdint>

extern std::int16_t a;     // the last key code read
extern const char* which;  // the command-line argument under test
extern std::int16_t swich; // 0 when that argument is an option

void checkswitch();
void Show_Title();

// Runs the command of the key code in `a`, or takes the help box off when it has none.
void key_commands();
