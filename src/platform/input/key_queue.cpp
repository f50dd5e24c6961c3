// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_queue.h"

#include <chrono>
#include <utility>

namespace platform {

// Hands key codes from producers to consumers through one deque guarded by a mutex. Pushes and the
// end of input finish in wake, which runs the callback with the lock still held, so the callback
// must not call back into the queue.
void KeyQueue::wake(std::unique_lock<std::mutex>& hold) {
    if (wake_) wake_();
    hold.unlock();
    changed_.notify_all();
}

void KeyQueue::push(const std::vector<std::uint8_t>& codes) {
    if (codes.empty()) return;
    std::unique_lock<std::mutex> hold(lock_);
    // One at a time: the deque's range insert alone would take 2 KB of the program.
    for (const std::uint8_t code : codes)
        codes_.push_back(code);
    wake(hold);
}

// Successive calls come out in reverse: 1 then 2 pops as 2, 1.
void KeyQueue::push_first(std::uint8_t code) {
    std::unique_lock<std::mutex> hold(lock_);
    codes_.push_front(code);
    wake(hold);
}

void KeyQueue::end_input() {
    std::unique_lock<std::mutex> hold(lock_);
    ended_ = true;
    wake(hold);
}

void KeyQueue::wait_for_room(std::size_t limit) {
    std::unique_lock<std::mutex> hold(lock_);
    // With a limit of 4, four waiting codes block until a pop leaves three.
    changed_.wait(hold, [&] { return codes_.size() < limit; });
}

std::optional<std::uint8_t> KeyQueue::pop() {
    std::unique_lock<std::mutex> hold(lock_);
    if (codes_.empty()) return std::nullopt;
    const std::uint8_t code = codes_.front();
    codes_.pop_front();
    hold.unlock();
    changed_.notify_all();
    return code;
}

bool KeyQueue::empty() const {
    std::lock_guard<std::mutex> hold(lock_);
    return codes_.empty();
}

bool KeyQueue::input_ended() const {
    std::lock_guard<std::mutex> hold(lock_);
    return ended_;
}

bool KeyQueue::wait(int timeout_ms) {
    std::unique_lock<std::mutex> hold(lock_);
    // The end of input counts as ready, so wait can return true while pop still yields nullopt.
    const auto ready = [this] { return !codes_.empty() || ended_; };
    if (timeout_ms < 0)
        changed_.wait(hold, ready);
    else
        changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms), ready);
    return ready();
}

void KeyQueue::set_wake(std::function<void()> wake) {
    std::lock_guard<std::mutex> hold(lock_);
    wake_ = std::move(wake);
}

KeyQueue& key_queue() {
    // Never destroyed, so a thread still waiting at exit keeps a valid mutex and condition
    // variable.
    static KeyQueue& queue = *new KeyQueue;
    return queue;
}

} // namespace platform
