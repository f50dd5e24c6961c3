// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/terminal_mouse.h"

namespace platform {

namespace {
// Counts reports not yet taken: with 510 waiting, a post of 5 keeps its first 2 and drops the
// other 3.
constexpr std::size_t kMaxKept = 512;
} // namespace

void TerminalMouse::post(const std::vector<MouseReport>& reports) {
    if (reports.empty()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const MouseReport& report : reports)
            if (reports_.size() < kMaxKept) reports_.push_back(report);
    }
    // Held through the call, so on_post() cannot return while the old function still runs. lock_
    // is free by now: the function may call take(), but on_post() from inside it would deadlock.
    std::lock_guard<std::mutex> hold(call_lock_);
    if (posted_call_) posted_call_();
}

std::vector<MouseReport> TerminalMouse::take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<MouseReport> taken;
    taken.swap(reports_);
    return taken;
}

void TerminalMouse::on_post(std::function<void()> posted) {
    std::lock_guard<std::mutex> hold(call_lock_);
    posted_call_ = std::move(posted);
}

TerminalMouse& terminal_mouse() {
    static TerminalMouse& mouse = *new TerminalMouse;
    return mouse;
}

} // namespace platform
