// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys read on a thread of their own into the key queue, as the desktop systems
// read them (posix/, windows/; a web page hands each key over as it is typed). They implement
// start_terminal_reader with it; console_wait is the queue's own wait (reader_thread.cpp).
#pragma once

#include <functional>

namespace platform {

class KeyQueue;

// Runs `read` on a thread left to end on its own, and returns true; where none can start, says so
// and ends the queue's input, as if the terminal had nothing to give.
bool start_reader_thread(std::function<void()> read, KeyQueue& queue);

} // namespace platform
