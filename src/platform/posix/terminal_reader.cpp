// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys, read and decoded on a thread of their own, so that keys typed ahead are
// never lost while the program draws.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "input/key_queue.h"
#include "input/terminal_keys.h"
#include "input/terminal_replies.h"
#include "posix/graphics_mode.h"

namespace platform {

namespace {

// Ctrl+L, with which a user asks for the screen drawn whole again.
constexpr std::uint8_t kCtrlL = 12;
// The reader stops reading ahead past this many waiting codes, so a flood of input costs no memory.
constexpr std::size_t kQueueLimit = 4096;

void read_terminal(KeyQueue& queue) {
    TerminalDecoder decoder;
    const int escape_timeout = escape_timeout_ms(std::getenv("ESCDELAY"));
    std::vector<std::uint8_t> codes;
    std::vector<std::string> replies;
    std::uint8_t bytes[256];
    for (;;) {
        queue.wait_for_room(kQueueLimit);
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&fd, 1, decoder.pending() ? escape_timeout : -1);
        if (ready < 0 && errno == EINTR) continue;
        codes.clear();
        if (ready == 0) {
            decoder.flush(codes);
            queue.push(codes);
            continue;
        }
        const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            decoder.flush(codes);
            queue.push(codes);
            queue.end_input();
            return;
        }
        for (ssize_t i = 0; i < got; ++i)
            decoder.feed(bytes[i], codes);
        // The terminal's answers go to the screen that asked; they are never keys.
        replies.clear();
        decoder.take_replies(replies);
        terminal_replies().post(replies);
        if (std::find(codes.begin(), codes.end(), kCtrlL) != codes.end()) console_redraw_key();
        queue.push(codes);
    }
}

} // namespace

void start_terminal_reader(KeyQueue& queue) {
    static std::once_flag started;
    std::call_once(started, [&queue] { std::thread(read_terminal, std::ref(queue)).detach(); });
}

bool console_wait(KeyQueue& queue, int timeout_ms) {
    return queue.wait(timeout_ms);
}

} // namespace platform
