// SPDX-License-Identifier: GPL-2.0-or-later
#include "x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "sdl/environment.h"
#include "wake_pipe.h"
#include "x11_server.h"

namespace platform {

namespace {

// How long an X server is given to answer a new connection before the window is given up.
constexpr int kServerAnswerMs = 5000;

// SDL opens the window on X when DISPLAY names a display, or when the user chose X.
bool opens_on_x11(bool driver_chosen) {
    if (!driver_chosen) return env_set("DISPLAY");
    return std::strcmp(std::getenv("SDL_VIDEODRIVER"), "x11") == 0;
}

} // namespace

struct X11Display::State {
    // The server seen through a connection of its own: a crash once it has gone is the end of a
    // lost server.
    std::unique_ptr<X11ServerWatch> watch;
    // The window's own connection, SDL's.
    ::Display* display = nullptr;
    ::Window window = 0;
    WakePipe wake_pipe;
};

X11Display::X11Display() : state_(std::make_unique<State>()) {}
X11Display::~X11Display() = default;
X11Display::X11Display(X11Display&&) noexcept = default;
X11Display& X11Display::operator=(X11Display&&) noexcept = default;

bool X11Display::prepare(bool driver_chosen, std::string& reason) {
    // Without a display to name, SDL would only probe in vain (and let its libraries complain).
    if (!driver_chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        reason = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
        return false;
    }
    // With an X display named the window opens on X, Wayland being tried only where X refuses when
    // both are named: the same window and figures in an X session and under XWayland, and the
    // watch below. With only an X display, an X server that refuses is the whole answer: SDL
    // would go on to probe Wayland, whose library complains on standard error.
    if (!driver_chosen && env_set("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, env_set("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    if (!opens_on_x11(driver_chosen)) return true;
    // On X the window's waits are on its connection, which keys from the terminal wake through the pipe.
    std::string why;
    if (!state_->wake_pipe.made(why)) {
        reason = "the window cannot be woken: " + why;
        return false;
    }
    // Watched from before SDL connects, which would wait for ever on a server that never answers,
    // for as long as the window is open.
    state_->watch = std::make_unique<X11ServerWatch>(kServerAnswerMs);
    return state_->watch->answered(reason);
}

bool X11Display::windows_move_between_threads() {
    return true;
}

bool X11Display::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    state_->display = info.info.x11.display;
    state_->window = info.info.x11.window;
    return true;
}

bool X11Display::attached() const {
    return state_->display != nullptr;
}

void X11Display::set_title(const char* title) {
    ::Display* display = state_->display;
    if (display == nullptr) return;
    XChangeProperty(display, state_->window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XFlush(display);
}

// An X server that offers none of DRI3, DRI2 or NVIDIA's own GLX (Xvfb, a remote display) leaves
// Mesa only its software rasteriser.
bool X11Display::may_accelerate() const {
    if (state_->display == nullptr) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(state_->display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

bool X11Display::queued() const {
    return state_->display != nullptr && XEventsQueued(state_->display, QueuedAlready) > 0;
}

// SDL_PumpEvents reads all the connection holds, so what comes next makes it readable.
bool X11Display::wait(int timeout_ms) const {
    if (state_->display == nullptr) return false;
    return state_->wake_pipe.wait_readable(ConnectionNumber(state_->display), timeout_ms);
}

void X11Display::wake() const {
    state_->wake_pipe.wake();
}

} // namespace platform
