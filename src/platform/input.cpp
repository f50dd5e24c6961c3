// One queue of key codes, fed in arrival order by the terminal (read and decoded on a thread of
// its own, so that keys typed ahead are never lost) and by the window (handled on the program's
// thread, as SDL wants).
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "conio.h"
#include "console.h"
#include "host.h"
#include "terminal_keys.h"
#include "window.h"

namespace {

// How long an ESC waits for the rest of an escape sequence before it counts as the ESC key.
constexpr int kEscapeTimeoutMs = 40;
// The terminal reader stops reading ahead past this many waiting codes, so a flood of input
// costs no memory.
constexpr std::size_t kQueueLimit = 4096;
// How long kbhit waits for a key before it answers that none is waiting.
constexpr int kKbhitWaitMs = 50;

// Never destroyed: the process may end while the reader still waits on them (with the queue
// full), and destroying a condition variable that has a waiter blocks for ever.
std::mutex& lock = *new std::mutex;
std::condition_variable& changed = *new std::condition_variable;
std::deque<std::uint8_t>& queue = *new std::deque<std::uint8_t>;
bool terminal_ended = false;
bool reader_started = false;

void push_codes(const std::vector<std::uint8_t>& codes) {
    if (codes.empty()) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        queue.insert(queue.end(), codes.begin(), codes.end());
    }
    changed.notify_all();
    platform::Window::wake();
}

void read_terminal() {
    platform::TerminalDecoder decoder;
    std::vector<std::uint8_t> codes;
    std::uint8_t bytes[256];
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [] { return queue.size() < kQueueLimit; });
        }
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&fd, 1, decoder.pending() ? kEscapeTimeoutMs : -1);
        if (ready < 0 && errno == EINTR) continue;
        codes.clear();
        if (ready == 0) {
            decoder.flush(codes);
            push_codes(codes);
            continue;
        }
        const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            decoder.flush(codes);
            push_codes(codes);
            {
                std::lock_guard<std::mutex> hold(lock);
                terminal_ended = true;
            }
            changed.notify_all();
            platform::Window::wake();
            return;
        }
        for (ssize_t i = 0; i < got; ++i)
            decoder.feed(bytes[i], codes);
        push_codes(codes);
    }
}

void start_reader() {
    platform::console_start();
    std::lock_guard<std::mutex> hold(lock);
    if (reader_started) return;
    reader_started = true;
    std::thread(read_terminal).detach();
}

// Moves the window's waiting events into the queue, waiting up to timeout_ms for one.
void take_window_events(platform::Window& window, int timeout_ms) {
    std::vector<std::uint8_t> codes;
    window.handle_events(timeout_ms, codes);
    if (codes.empty()) return;
    std::lock_guard<std::mutex> hold(lock);
    queue.insert(queue.end(), codes.begin(), codes.end());
}

// Waits until a code is queued or, with a time-out, until it runs out. Returns whether one is.
bool wait_for_key(int timeout_ms) {
    platform::Window* window = platform::open_window();
    if (window) {
        take_window_events(*window, 0);
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!queue.empty()) return true;
        }
        // Nothing is queued, so the program is about to wait: the visual page goes on screen now.
        window->refresh(true);
        take_window_events(*window, timeout_ms);
        std::lock_guard<std::mutex> hold(lock);
        return !queue.empty();
    }
    std::unique_lock<std::mutex> hold(lock);
    const auto ready = [] { return !queue.empty() || terminal_ended; };
    if (timeout_ms < 0)
        changed.wait(hold, ready);
    else
        changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), ready);
    return !queue.empty() || terminal_ended;
}

} // namespace

int getch() {
    start_reader();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            if (!queue.empty()) {
                const int code = queue.front();
                queue.pop_front();
                hold.unlock();
                changed.notify_all();
                return code;
            }
            // Nothing left to read and no window to type into: ESC, so the program ends.
            if (terminal_ended && platform::open_window() == nullptr) return 27;
        }
        wait_for_key(-1);
    }
}

int kbhit() {
    start_reader();
    return wait_for_key(kKbhitWaitMs) ? 1 : 0;
}
