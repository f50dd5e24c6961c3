// SPDX-License-Identifier: GPL-2.0-or-later
#include "x11_server.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "console.h"
#include "posix/write_all.h"
#include "thread.h"

namespace platform {

namespace {

// What the connection's thread hands over. Shared, as a thread that never gets its answer
// outlives the watch.
struct Opening {
    std::mutex lock;
    std::condition_variable done_changed;
    bool done = false;
    Display* display = nullptr;
};

// Set while a watch is on: the watching connection's descriptor, and Xlib's message for a lost
// server, written as Xlib writes it.
int watched_fd = -1;
char lost_message[256];
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction previous[std::size(kCrashSignals)];

// How long a crash waits to see the server's end: a server that ends closes its connections one
// by one, and the driver may have met the end of its own before this one's is seen.
constexpr int kEndSeenWithinMs = 250;

// Whether the server has closed the connection, even with bytes of it still unread.
bool server_gone() {
    pollfd connection{watched_fd, POLLRDHUP, 0};
    return poll(&connection, 1, kEndSeenWithinMs) > 0 &&
           (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// A crash while the server is watched: when the server has gone, the program ends as Xlib ends it
// for a lost server; any other crash goes on to the handler that was there before.
void on_crash(int sig) {
    if (watched_fd >= 0 && server_gone()) {
        console_restore_now();
        write_all(STDERR_FILENO, lost_message, std::strlen(lost_message));
        _exit(1);
    }
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &previous[i], nullptr);
    std::raise(sig);
}

void catch_crashes() {
    struct sigaction action {};
    action.sa_handler = on_crash;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &action, &previous[i]);
}

void release_crashes() {
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &previous[i], nullptr);
}

Display* watching = nullptr;

} // namespace

X11ServerWatch::X11ServerWatch(int timeout_ms) {
    const char* name = std::getenv("DISPLAY");
    const std::string display_name = name != nullptr ? name : "";
    auto opening = std::make_shared<Opening>();
    const auto connect = [opening] {
        Display* display = XOpenDisplay(nullptr);
        std::lock_guard<std::mutex> hold(opening->lock);
        opening->display = display;
        opening->done = true;
        opening->done_changed.notify_all();
    };
    Thread connecting;
    std::string unstarted;
    if (!connecting.start(connect, unstarted)) {
        failure_ = "no thread can be started to connect to the X server: " + unstarted;
        return;
    }
    connecting.detach();
    std::unique_lock<std::mutex> hold(opening->lock);
    if (!opening->done_changed.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                        [&] { return opening->done; })) {
        // The thread stays blocked in the connection; the program is about to end.
        failure_ = "the X server at " + display_name + " accepted the connection but did not answer within " +
                   std::to_string(timeout_ms / 1000) + " seconds";
        return;
    }
    watching = opening->display;
    if (watching == nullptr) return;
    watched_fd = ConnectionNumber(watching);
    std::snprintf(lost_message, sizeof lost_message,
                  "X connection to %s broken (explicit kill or server shutdown).\r\n",
                  DisplayString(watching));
    catch_crashes();
}

X11ServerWatch::~X11ServerWatch() {
    if (watching == nullptr) return;
    release_crashes();
    watched_fd = -1;
    XCloseDisplay(watching);
    watching = nullptr;
}

bool X11ServerWatch::answered(std::string& reason) const {
    if (failure_.empty()) return true;
    reason = failure_;
    return false;
}

} // namespace platform
