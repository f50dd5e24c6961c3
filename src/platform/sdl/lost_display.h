// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a display server that has gone (an X server, a Wayland compositor): the program ends
// as Xlib ends it for a lost X server, with one line on standard error and status 1. While the
// server is watched through a connection of the program's own, a crash once the server has closed
// that connection (a library reading replies that never come) ends the program the same way.
#pragma once

#include <string>

namespace platform {

// Whether the other end has closed the connection `fd`, even with bytes of it still unread,
// waiting up to wait_ms (-1: for ever) for it.
bool connection_closed(int fd, int wait_ms);

// Puts the terminal back, writes `message` (a whole line) on standard error and ends with status 1.
// Safe from any thread and from a signal handler; a second caller waits for the first's end.
[[noreturn]] void end_for_lost_display(const char* message);

// One at a time: from construction on, a crash while the connection `fd` is closed by its server
// ends the program with `message`; any other crash goes on to the handler that was there before.
class LostDisplayWatch {
  public:
    LostDisplayWatch(int fd, const std::string& message);
    // Puts the crash handlers back.
    ~LostDisplayWatch();
    LostDisplayWatch(const LostDisplayWatch&) = delete;
    LostDisplayWatch& operator=(const LostDisplayWatch&) = delete;
};

} // namespace platform
