// SPDX-License-Identifier: GPL-2.0-or-later
// A wait that another thread can end, implemented by the system (posix/). Unlike a condition
// variable it can also be woken from a callback that interrupts the program (a resize).
#pragma once

#include <memory>
#include <string>

namespace platform {

class Waiter {
  public:
    // If the system cannot make one, waits end by their time-out only: see made().
    Waiter();
    ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // Makes the current or next wait return. Safe from any thread, and at any moment.
    void wake() const;
    // Waits up to timeout_ms (-1: for ever) until woken, and takes the wake.
    void wait(int timeout_ms) const;
    // Whether the system made it, so that a wake ends a wait; if not, `reason` is the system's.
    bool made(std::string& reason) const;

  private:
    struct System;
    std::unique_ptr<System> system_;
};

} // namespace platform
