// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting in the browser. The program runs on the page's own thread, so a wait hands the page
// back to the browser (Asyncify unwinds the program's stack and winds it up again afterwards)
// until a key wakes it or the time runs out: no thread, no polling.
#pragma once

namespace platform {

// Waits up to timeout_ms (-1: for ever, 0: not at all), or until woken. A wake that came while
// nothing waited makes the next wait return at once.
void page_wait(int timeout_ms);
void page_wake();

} // namespace platform
