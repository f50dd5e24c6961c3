// SPDX-License-Identifier: GPL-2.0-or-later
// What the window does only when its display is an X server: before SDL starts, the check that a
// display is named and the watch on the server; once the window exists, its title as window
// managers read it, whether OpenGL there could reach a graphics processor, and waits on the
// window's connection. Where the build has no X11 every call does nothing (x11_absent.cpp), and
// the window uses SDL's own ways for all of it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace platform {

class X11Display {
  public:
    X11Display();
    ~X11Display();
    X11Display(X11Display&&) noexcept;
    X11Display& operator=(X11Display&&) noexcept;

    // Before SDL is started, `driver_chosen` when the user named SDL's video driver: false, with
    // the reason, when no display is named or an X server accepts the connection and does not
    // answer. With only an X display named, makes SDL open the window on X.
    bool prepare(bool driver_chosen, std::string& reason);

    // Whether a window can be made on one thread and used on another, as on X; where windows
    // belong to the thread that made them (Windows), it is made on the program's own.
    static bool windows_move_between_threads();

    // Takes the window just made; true when it is on X, and waits then poll its connection.
    bool attach(SDL_Window* window);
    bool attached() const;

    // After SDL_SetWindowTitle: sets _NET_WM_NAME in UTF-8 too, which SDL leaves as it was first,
    // and sends the requests now, as a program that then waits on the connection would not send
    // them until something else did.
    void set_title(const char* title);

    // Whether OpenGL on the window's display could reach a graphics processor.
    bool may_accelerate() const;

    // Whether events are queued on the window's connection, read already: no system call.
    bool queued() const;
    // Waits up to timeout_ms (-1: for ever, 0: a look) until the connection has something to read
    // or wake() is called; returns whether it has. SDL's own wait is not used on X: it wakes itself
    // by sending an event to the window over a second connection, and one still on its way when
    // the window is closed is an X error that ends the process.
    bool wait(int timeout_ms) const;
    // Safe from any thread.
    void wake() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
