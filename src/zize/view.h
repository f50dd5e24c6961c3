// SPDX-License-Identifier: GPL-2.0-or-later
// Zoom, pan and reset, and the help box.
#pragma once

#include <cstdint>

inline constexpr int help_box_bytes = 7846;

extern unsigned char menu[help_box_bytes];  // the help box as captured at start-up
extern unsigned char saved[help_box_bytes]; // the patch of the view under the box
extern std::int16_t help_on;                // 1 while the box is pasted over the view

void Mag_up();
void Mag_down();
void move_down();
void move_up();
void move_left();
void move_right();
void reset();

void Setup();
void help();
void restore();
