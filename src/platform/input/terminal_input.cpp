// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_input.h"

#include "terminal_replies.h"

namespace platform {

namespace {

// How long an ESC waits for the rest of an escape sequence before it counts as the ESC key.
constexpr int kEscapeTimeoutMs = 40;
// The reader stops reading ahead past this many waiting codes, so a flood of input costs no memory.
constexpr std::size_t kQueueLimit = 4096;

} // namespace

void TerminalInput::wait_for_room() {
    queue_.wait_for_room(kQueueLimit);
}

int TerminalInput::wait_ms() const {
    return decoder_.pending() ? kEscapeTimeoutMs : -1;
}

void TerminalInput::take(const std::uint8_t* bytes, std::size_t count) {
    codes_.clear();
    for (std::size_t i = 0; i < count; ++i)
        decoder_.feed(bytes[i], codes_);
    replies_.clear();
    decoder_.take_replies(replies_);
    terminal_replies().post(replies_);
    queue_.push(codes_);
}

void TerminalInput::timed_out() {
    codes_.clear();
    decoder_.flush(codes_);
    queue_.push(codes_);
}

void TerminalInput::ended() {
    timed_out();
    queue_.end_input();
}

} // namespace platform
