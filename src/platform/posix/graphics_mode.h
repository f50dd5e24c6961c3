// SPDX-License-Identifier: GPL-2.0-or-later
// Between the console's parts: the reader hands the picture's screen the user's Ctrl+L, and asks
// whether the terminal is the program's to read.
#pragma once

namespace platform {

// Ctrl+L was typed: the screen set by console_graphics_mode, if any, draws its picture whole
// again (as on resuming). True when there was one: the key was the screen's own.
bool console_redraw_key();

// Whether another process group (the shell, after `bg`) has the terminal: the reader reads nothing
// then, as a read would stop the program.
bool console_in_background();
// Whether the program, stopped, was continued in the background (after `bg`) and has not been
// brought back; where it has been, it takes the terminal again here.
bool console_waits_in_background();
// Readable once the program is continued after a stop (drained by the reader); -1 where there is
// none.
int console_continued_fd();

} // namespace platform
