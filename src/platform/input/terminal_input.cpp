// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_input.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "program_keys.h"
#include "terminal_mouse.h"
#include "terminal_replies.h"

namespace platform {

namespace {

// Turns terminal bytes into key codes for the queue, and hands the replies and mouse reports found
// among them to their own receivers. The decoder keeps an unfinished sequence between calls, so
// the reader waits for wait_ms() and calls timed_out() if nothing more comes. The scratch vectors
// are cleared before each use.
constexpr std::uint8_t kCtrlL = kRedrawCode;
// The reader stops reading ahead past this many waiting codes, so a flood of input costs no memory.
constexpr std::size_t kQueueLimit = 4096;

// Ctrl+L among the codes as a key of its own, not the second code of a two-code key.
bool has_ctrl_l(const std::vector<std::uint8_t>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == kCtrlL) return true;
        // Steps over the second code, so 0, kCtrlL does not count.
        if (codes[i] == 0) ++i;
    }
    return false;
}

void drop_ctrl_l(std::vector<std::uint8_t>& codes) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Pairs move whole; a lone 0 at the end is kept by the other branch.
        if (codes[i] == 0 && i + 1 < codes.size()) {
            codes[kept++] = 0;
            codes[kept++] = codes[++i];
        } else if (codes[i] != kCtrlL) {
            codes[kept++] = codes[i];
        }
    }
    codes.resize(kept);
}

std::atomic<bool> meta_sends_escape{false};

} // namespace

void terminal_meta_sends_escape(bool on) {
    meta_sends_escape.store(on);
}

TerminalInput::TerminalInput(KeyQueue& queue, bool (*redraw_key)())
    : queue_(queue), redraw_key_(redraw_key), escape_timeout_ms_(escape_timeout_ms(std::getenv("ESCDELAY"))) {
}

void TerminalInput::wait_for_room() {
    queue_.wait_for_room(kQueueLimit);
}

int TerminalInput::wait_ms() const {
    // -1 means no time limit.
    return decoder_.pending() ? escape_timeout_ms_ : -1;
}

void TerminalInput::take(const std::uint8_t* bytes, std::size_t count) {
    codes_.clear();
    decoder_.take_eight_bit_meta(!meta_sends_escape.load());
    for (std::size_t i = 0; i < count; ++i)
        decoder_.feed(bytes[i], codes_);
    replies_.clear();
    decoder_.take_replies(replies_);
    terminal_replies().post(replies_);
    mouse_.clear();
    decoder_.take_mouse(mouse_);
    if (!mouse_.empty()) {
        using namespace std::chrono;
        // One steady-clock stamp serves the whole batch, unaffected by changes to the system's
        // date.
        const auto ms = static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        for (MouseReport& report : mouse_)
            report.ms = ms;
        terminal_mouse().post(mouse_);
    }
    // Must precede the push, after which the program could read the key. Several Ctrl+L in one
    // batch make one call.
    if (redraw_key_ && has_ctrl_l(codes_) && redraw_key_()) drop_ctrl_l(codes_);
    queue_.push(codes_);
}

void TerminalInput::timed_out() {
    codes_.clear();
    // A lone held ESC becomes code 27 here.
    decoder_.flush(codes_);
    queue_.push(codes_);
}

void TerminalInput::ended() {
    // Flushed first, so the last codes are queued before the input ends.
    timed_out();
    queue_.end_input();
}

} // namespace platform
