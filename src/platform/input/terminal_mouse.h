// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's mouse reports, handed from the reader thread (which owns the terminal's input) to
// the screen that switched them on, on the program's thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "terminal_keys.h"

namespace platform {

class TerminalMouse {
  public:
    // From the reader: reports read, oldest first. Beyond a few hundred not taken, the newest are
    // dropped.
    void post(const std::vector<MouseReport>& reports);
    // The reports posted since the last call, oldest first.
    std::vector<MouseReport> take();
    // Called, from the reader's thread, after each post (empty: nothing). Once this returns, a call
    // of the one before is over.
    void on_post(std::function<void()> posted);

  private:
    std::mutex lock_;
    std::vector<MouseReport> reports_;
    std::mutex call_lock_;
    std::function<void()> posted_call_;
};

// The program's one box of mouse reports. Never destroyed, like the key queue the same reader feeds.
TerminalMouse& terminal_mouse();

} // namespace platform
