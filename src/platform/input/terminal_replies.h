// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's answers to the questions a screen asks it, handed from the reader thread (which
// owns the terminal's input) to the screen waiting for them on the program's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class TerminalReplies {
  public:
    // From the reader: answers completed, oldest first.
    void post(const std::vector<std::string>& replies);

    // Forgets the answers kept so far, before asking anew.
    void clear();
    // Called, from the reader's thread, after each post (empty: nothing). Once this returns, a call
    // of the one before is over.
    void on_post(std::function<void()> posted);

    // Waits until `done` holds for the answers kept so far, or until `deadline`. Returns the
    // answers, oldest first.
    std::vector<std::string> wait_until(std::chrono::steady_clock::time_point deadline,
                                        const std::function<bool(const std::vector<std::string>&)>& done);

  private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::vector<std::string> replies_;
    std::mutex call_lock_;
    std::function<void()> posted_call_;
};

// The program's one box of answers. Never destroyed, like the key queue the same reader feeds.
TerminalReplies& terminal_replies();

} // namespace platform
