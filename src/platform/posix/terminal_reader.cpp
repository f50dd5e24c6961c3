// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's keys, read and decoded on a thread of their own, so that keys typed ahead are
// never lost while the program draws.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console.h"
#include "input/key_queue.h"
#include "input/reader_thread.h"
#include "input/terminal_input.h"
#include "posix/graphics_mode.h"

namespace platform {

namespace {

// How often the reader looks whether the terminal is the program's again.
constexpr int kBackgroundLookMs = 100;

void drain(int fd) {
    char drained[64];
    while (read(fd, drained, sizeof drained) > 0) {
    }
}

void read_terminal(KeyQueue& queue) {
    TerminalInput input(queue, console_redraw_key);
    std::uint8_t bytes[256];
    const int continued = console_continued_fd();
    for (;;) {
        input.wait_for_room();
        // In the background (after `bg`) what is typed is the shell's, and a read would stop the
        // program: it waits quietly, and looks now and then whether it has been brought back.
        if (console_waits_in_background()) {
            pollfd look{continued, POLLIN, 0};
            if (poll(&look, 1, kBackgroundLookMs) > 0) drain(continued);
            continue;
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {continued, POLLIN, 0}};
        const int ready = poll(fds, continued >= 0 ? 2 : 1, input.wait_ms());
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && fds[1].revents != 0) {
            drain(continued);
            continue;
        }
        if (ready == 0) {
            input.timed_out();
            continue;
        }
        if (ready > 0 && console_in_background()) {
            poll(nullptr, 0, kBackgroundLookMs);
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
    static const bool started = start_reader_thread([&queue] { read_terminal(queue); }, queue);
    return started;
}

} // namespace platform
