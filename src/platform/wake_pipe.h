// SPDX-License-Identifier: GPL-2.0-or-later
// A pipe another thread writes to, so that a wait on a file descriptor can be woken: what a screen
// that waits on a connection of its own (the X server's) needs of the system. posix/ implements it;
// the other systems have no such screen.
#pragma once

#include <string>

namespace platform {

class WakePipe {
  public:
    // Opens the pipe; if that fails, waits are woken by their time-out only: see made().
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    // Makes the current or next wait return. Safe from any thread and from a signal handler.
    void wake() const;

    // Waits up to timeout_ms (-1: for ever) until `fd` is readable or the pipe is woken, and
    // takes the wake. Returns whether `fd` is readable.
    bool wait_readable(int fd, int timeout_ms) const;

    // Whether the pipe was opened; if not, `reason` is the system's reason.
    bool made(std::string& reason) const;

  private:
    int ends_[2] = {-1, -1};
    int error_ = 0;
};

} // namespace platform
