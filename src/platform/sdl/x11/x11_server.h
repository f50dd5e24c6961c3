// SPDX-License-Identifier: GPL-2.0-or-later
// The X server the window is opened on, seen through a connection of its own from before SDL
// connects until the window is closed: a server that accepts the connection and never answers is
// given up on, and a crash once the server has gone (a graphics driver reading replies that never
// come) ends the program as Xlib ends it for a lost X server.
#pragma once

#include <string>

namespace platform {

class X11ServerWatch {
  public:
    // Connects to the server DISPLAY names, waiting up to timeout_ms for its answer. A server
    // that cannot be reached at all is left for SDL to report.
    explicit X11ServerWatch(int timeout_ms);
    // Closes the watching connection and puts the crash handlers back.
    ~X11ServerWatch();
    X11ServerWatch(const X11ServerWatch&) = delete;
    X11ServerWatch& operator=(const X11ServerWatch&) = delete;

    // False when the server accepted the connection and did not answer in time, or no thread
    // could be started to connect; `reason` says so.
    bool answered(std::string& reason) const;

  private:
    std::string failure_;
};

} // namespace platform
