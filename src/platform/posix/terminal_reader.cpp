// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys, read and decoded on a thread of their own, so that keys typed ahead are
// never lost while the program draws.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console.h"
#include "input/key_queue.h"
#include "input/terminal_input.h"
#include "posix/graphics_mode.h"
#include "thread.h"

namespace platform {

namespace {

void read_terminal(KeyQueue& queue) {
    TerminalInput input(queue, console_redraw_key);
    std::uint8_t bytes[256];
    for (;;) {
        input.wait_for_room();
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&fd, 1, input.wait_ms());
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            input.timed_out();
            continue;
        }
        const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            input.ended();
            return;
        }
        input.take(bytes, static_cast<std::size_t>(got));
    }
}

} // namespace

bool start_terminal_reader(KeyQueue& queue) {
    static const bool started = [&queue] {
        Thread reader;
        std::string reason;
        if (reader.start([&queue] { read_terminal(queue); }, reason)) {
            reader.detach();
            return true;
        }
        console_message("no thread can be started to read the terminal's keys: " + reason);
        queue.end_input();
        return false;
    }();
    return started;
}

bool console_wait(KeyQueue& queue, int timeout_ms) {
    return queue.wait(timeout_ms);
}

} // namespace platform
