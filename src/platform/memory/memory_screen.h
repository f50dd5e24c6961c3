// SPDX-License-Identifier: GPL-2.0-or-later
// No screen at all: the pages exist in memory only (tests, benchmarks and the replay tool). Keys
// come from the terminal alone.
#pragma once

#include "screen.h"
#include "wake_flag.h"

namespace platform {

class MemoryScreen final : public Screen {
  public:
    void refresh(bool) override {}
    void wait(int timeout_ms, std::vector<std::uint8_t>&) override { woken_.wait(timeout_ms); }
    void wake() override { woken_.wake(); }
    bool has_keyboard() const override { return false; }

  private:
    WakeFlag woken_;
};

} // namespace platform
