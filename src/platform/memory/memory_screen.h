// SPDX-License-Identifier: GPL-2.0-or-later
// No screen at all: the pages exist in memory only (tests, benchmarks and the replay tool). Keys
// come from the terminal alone.
#pragma once

#include <condition_variable>
#include <mutex>

#include "screen.h"

namespace platform {

class MemoryScreen final : public Screen {
  public:
    void refresh(bool) override {}
    void wait(int timeout_ms, std::vector<std::uint8_t>& codes) override;
    void wake() override;
    bool has_keyboard() const override { return false; }

  private:
    std::mutex lock_;
    std::condition_variable woken_;
    bool wake_pending_ = false;
};

} // namespace platform
