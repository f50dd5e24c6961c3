// SPDX-License-Identifier: GPL-2.0-or-later
#include "x11_server.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "sdl/lost_display.h"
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

// The watching connection and what watches it for the server's end.
Display* watching = nullptr;
std::unique_ptr<LostDisplayWatch> lost_watch;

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
    // Xlib's message for a lost server, written as Xlib writes it.
    lost_watch = std::make_unique<LostDisplayWatch>(
        ConnectionNumber(watching), std::string("X connection to ") + DisplayString(watching) +
                                        " broken (explicit kill or server shutdown).\r\n");
}

X11ServerWatch::~X11ServerWatch() {
    if (watching == nullptr) return;
    lost_watch.reset();
    XCloseDisplay(watching);
    watching = nullptr;
}

bool X11ServerWatch::answered(std::string& reason) const {
    if (failure_.empty()) return true;
    reason = failure_;
    return false;
}

} // namespace platform
