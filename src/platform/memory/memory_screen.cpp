// SPDX-License-Identifier: GPL-2.0-or-later
#include "memory_screen.h"

#include <chrono>

namespace platform {

void MemoryScreen::wait(int timeout_ms, std::vector<std::uint8_t>&) {
    std::unique_lock<std::mutex> hold(lock_);
    const auto woken = [this] { return wake_pending_; };
    // Any negative time-out waits without limit; 0 only tests the flag and takes a pending wake.
    if (timeout_ms < 0)
        woken_.wait(hold, woken);
    else
        woken_.wait_for(hold, std::chrono::milliseconds(timeout_ms), woken);
    wake_pending_ = false;
}

void MemoryScreen::wake() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        wake_pending_ = true;
    }
    // Notified once the lock is released, so the woken thread need not wait for this one.
    woken_.notify_all();
}

} // namespace platform
