// SPDX-License-Identifier: GPL-2.0-or-later
// What the console's way back needs to know of the terminal screen's writes, and what those writes
// need to know of a stop.
#pragma once

#include <string_view>

namespace platform {

// Whether a write of console_write's is under way: one cut off (by a signal, or by the end of the
// process) may have left an image or a control string open.
bool console_write_under_way();

// Whether the terminal is given back for a stop: nothing is to be written to it.
bool console_given_back();
// The way into the picture's screen where it is due, back from a stop: to be written before the
// next bytes, once (empty afterwards, and where none is due).
std::string_view console_take_way_in();
// How many times a stop has written the way back: a write under way when it changes stops there, as
// the terminal has left the image or the control string it was writing.
unsigned console_ways_back();

} // namespace platform
