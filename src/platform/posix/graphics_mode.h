// SPDX-License-Identifier: GPL-2.0-or-later
// Between the console's parts: the reader hands the picture's screen the user's Ctrl+L.
#pragma once

namespace platform {

// Ctrl+L was typed: the screen set by console_graphics_mode, if any, draws its picture whole
// again (as on resuming). True when there was one: the key was the screen's own.
bool console_redraw_key();

} // namespace platform
