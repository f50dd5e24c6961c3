// SPDX-License-Identifier: GPL-2.0-or-later
#include "wake_flag.h"

#include <chrono>

namespace platform {

void WakeFlag::wait(int timeout_ms) {
    std::unique_lock<std::mutex> hold(lock_);
    const auto woken = [this] { return pending_; };
    if (timeout_ms < 0)
        woken_.wait(hold, woken);
    else
        woken_.wait_for(hold, std::chrono::milliseconds(timeout_ms), woken);
    // Cleared still under the lock, after a time-out too. Several wakes before one wait count as
    // one, since wake() only sets the flag again.
    pending_ = false;
}

void WakeFlag::wake() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        pending_ = true;
    }
    woken_.notify_all();
}

} // namespace platform
