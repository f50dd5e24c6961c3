// SPDX-License-Identifier: GPL-2.0-or-later
// What the window does only when its display is a Wayland compositor: the end of a compositor
// that has gone, which SDL 2 does not survive. It crashes in SDL_Init when the compositor goes while
// SDL connects, waits for ever (busy, and deaf to keys) for answers that will never come while it
// makes the window and in SDL_ShowWindow, and reports it as quitting once the window is open. Each
// ends the program as a lost X server does: one line naming the display, and status 1. Where the
// build has no Wayland every call does nothing but what SDL does (wayland_absent.cpp).
#pragma once

#include <SDL.h>

#include <memory>

namespace platform {

class WaylandDisplay {
  public:
    WaylandDisplay();
    ~WaylandDisplay();
    WaylandDisplay(WaylandDisplay&&) noexcept;
    WaylandDisplay& operator=(WaylandDisplay&&) noexcept;

    // Before SDL is started, `driver_chosen` when the user named SDL's video driver: when the
    // window is to open on Wayland, watches the compositor through a connection of its own, so
    // that a crash once it has gone is the end of a lost display. A compositor that cannot be
    // reached is left for SDL to report. From then until the window is shown, the compositor
    // going ends the program at once (SDL would wait for it for ever), at the title screen too.
    void prepare(bool driver_chosen);

    // Takes the window just made; true when it is on Wayland.
    bool attach(SDL_Window* window);

    // SDL_ShowWindow, ended as a lost display when the compositor goes before it has answered.
    void show(SDL_Window* window) const;

    // Ends the program as a lost display when the compositor has gone: SDL's connection to it has
    // failed or been closed, or (before a window was attached) the watching connection has.
    void end_if_lost() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
