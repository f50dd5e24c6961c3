// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/terminal_replies.h"

namespace platform {

namespace {
// Answers nobody waits for are not kept beyond this many.
constexpr std::size_t kMaxKept = 64;
} // namespace

void TerminalReplies::post(const std::vector<std::string>& replies) {
    if (replies.empty()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const std::string& reply : replies)
            if (replies_.size() < kMaxKept) replies_.push_back(reply);
    }
    posted_.notify_all();
    // A lock apart from lock_, so the function may call clear() or wait_until(), but not
    // on_post(), which would wait for this very call.
    std::lock_guard<std::mutex> hold(call_lock_);
    if (posted_call_) posted_call_();
}

// wait_until() leaves the answers in place, so without this an old one could satisfy the next
// wait.
void TerminalReplies::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    replies_.clear();
}

void TerminalReplies::on_post(std::function<void()> posted) {
    std::lock_guard<std::mutex> hold(call_lock_);
    posted_call_ = std::move(posted);
}

std::vector<std::string>
TerminalReplies::wait_until(std::chrono::steady_clock::time_point deadline,
                            const std::function<bool(const std::vector<std::string>&)>& done) {
    std::unique_lock<std::mutex> hold(lock_);
    // `done` runs under lock_, once before any waiting and again on each wake, so it must not call
    // this object's methods. At the deadline the answers come back even if it still fails.
    posted_.wait_until(hold, deadline, [&] { return done(replies_); });
    return replies_;
}

TerminalReplies& terminal_replies() {
    static TerminalReplies& replies = *new TerminalReplies;
    return replies;
}

} // namespace platform
