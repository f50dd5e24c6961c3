// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal as a screen that draws in it sees it: writes, its size, its resizes.
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "posix/terminal_output.h"
#include "posix/write_all.h"
#include "terminal_io.h"

namespace platform {

namespace {

// Read by the resize handler, which may run on any thread.
std::atomic<void (*)()> resized_callback{nullptr};
// A count rather than a flag, so overlapping writes keep it above zero until the last one ends.
std::atomic<int> writes_under_way{0};
bool resize_handled = false;
// The SIGWINCH action found at installation, to be put back later; it holds one only while
// resize_handled is true.
struct sigaction previous_winch {};

void on_resize(int) {
    if (auto* resized = resized_callback.load()) resized();
}

} // namespace

bool console_input_is_terminal() {
    return isatty(STDIN_FILENO) != 0;
}

bool console_output_is_terminal() {
    return isatty(STDOUT_FILENO) != 0;
}

// Nothing is written while a stop has given the terminal back, and a write that a stop cut off is
// not taken up again: the terminal has left the picture's screen, and the frame is drawn whole once
// the program is back. Back from a stop, the way into the picture's screen goes first.
bool console_write(std::string_view bytes) {
    writes_under_way.fetch_add(1);
    const unsigned ways_back = console_ways_back();
    bool written = true;
    if (!console_given_back()) {
        const std::string_view way_in = console_take_way_in();
        const auto not_cut = [](const void* before) {
            return console_ways_back() == *static_cast<const unsigned*>(before);
        };
        written = write_all_while(STDOUT_FILENO, way_in.data(), way_in.size(), not_cut, &ways_back) &&
                  write_all_while(STDOUT_FILENO, bytes.data(), bytes.size(), not_cut, &ways_back);
    }
    writes_under_way.fetch_sub(1);
    return written;
}

bool console_write_under_way() {
    return writes_under_way.load() > 0;
}

ConsoleSize console_size() {
    winsize ws{};
    // When standard output is no terminal the ioctl fails, and the caller gets a default
    // ConsoleSize.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
    return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

void console_on_resize(void (*resized)()) {
    if (resized == nullptr) {
        if (resize_handled) sigaction(SIGWINCH, &previous_winch, nullptr);
        resize_handled = false;
        resized_callback.store(nullptr);
        return;
    }
    // Stored before the handler is installed, so the first signal already finds it.
    resized_callback.store(resized);
    // A later callback only replaces the earlier one; installing again would save on_resize itself
    // as the previous action.
    if (resize_handled) return;
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, &previous_winch);
    resize_handled = true;
}

} // namespace platform
