// SPDX-License-Identifier: GPL-2.0-or-later
// A wait that another thread can end: for screens whose keys come from the terminal alone.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class WakeFlag {
  public:
    // Waits up to timeout_ms (-1: for ever) until woken, and takes the wake; a wake that came
    // before the wait ends it at once.
    void wait(int timeout_ms);
    // Safe from any thread.
    void wake();

  private:
    std::mutex lock_;
    std::condition_variable woken_;
    bool pending_ = false;
};

} // namespace platform
