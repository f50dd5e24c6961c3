// SPDX-License-Identifier: GPL-2.0-or-later
// One queue of key codes in arrival order, fed by the terminal's reader thread and by the screen
// (on the program's thread). Whoever waits elsewhere (the screen) is woken whenever codes arrive.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class KeyQueue {
  public:
    // Adds codes at the end. From any thread.
    void push(const std::vector<std::uint8_t>& codes);
    // Puts a code before every code waiting: for the one that ends the program, which must not
    // wait behind keys typed ahead.
    void push_first(std::uint8_t code);
    // The terminal has nothing more to give.
    void end_input();
    // For the reader: waits while the queue holds `limit` codes or more, so that a flood of
    // input is left unread instead of costing memory.
    void wait_for_room(std::size_t limit);

    // The next code, if there is one.
    std::optional<std::uint8_t> pop();
    bool empty() const;
    bool input_ended() const;

    // Waits up to timeout_ms (-1: for ever) until a code is queued or the input has ended.
    // Returns whether either is so.
    bool wait(int timeout_ms);

    // What a push calls to wake whoever waits (the screen), or nothing. Set and called under the
    // queue's lock, so that no wake reaches a screen once it has been taken away; it must not
    // call the queue.
    void set_wake(std::function<void()> wake);

  private:
    void wake(std::unique_lock<std::mutex>& hold);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::uint8_t> codes_;
    bool ended_ = false;
    std::function<void()> wake_;
};

// The program's one queue. Never destroyed: the process may end while the reader still waits on
// it, and destroying a condition variable that has a waiter blocks for ever.
KeyQueue& key_queue();

} // namespace platform
