// SPDX-License-Identifier: GPL-2.0-or-later
#include "lost_display.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iterator>

#include "console.h"

namespace platform {

namespace {

// Set while a watch is on: the watched connection's descriptor, and the line that says it is lost.
int watched_fd = -1;
char lost_message[256];
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction previous[std::size(kCrashSignals)];

// How long a crash waits to see the server's end: a server that ends closes its connections one
// by one, and the library may have met the end of its own before this one's is seen.
constexpr int kEndSeenWithinMs = 250;

void on_crash(int sig) {
    if (watched_fd >= 0 && connection_closed(watched_fd, kEndSeenWithinMs))
        end_for_lost_display(lost_message);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &previous[i], nullptr);
    std::raise(sig);
}

} // namespace

bool connection_closed(int fd, int wait_ms) {
    pollfd connection{fd, POLLRDHUP, 0};
    return poll(&connection, 1, wait_ms) > 0 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void end_for_lost_display(const char* message) {
    // Several threads may see the end at once (a crash and a watch): the first says it.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;)
            pause();
    console_end_now(message, 1);
}

LostDisplayWatch::LostDisplayWatch(int fd, const std::string& message) {
    std::snprintf(lost_message, sizeof lost_message, "%s", message.c_str());
    watched_fd = fd;
    struct sigaction action {};
    action.sa_handler = on_crash;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &action, &previous[i]);
}

LostDisplayWatch::~LostDisplayWatch() {
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &previous[i], nullptr);
    watched_fd = -1;
}

} // namespace platform
