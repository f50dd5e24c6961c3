// SPDX-License-Identifier: GPL-2.0-or-later
#include "wayland_display.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdl/environment.h"
#include "sdl/lost_display.h"
#include "thread.h"

namespace platform {

namespace {

// How long a failure of SDL's is given to show as the compositor's end on the watching connection:
// a compositor that ends closes its connections one by one.
constexpr int kEndSeenWithinMs = 250;

// SDL opens the window on Wayland when the user chose it, or when only a Wayland display is named
// (with both, X is tried first). A connection handed over in WAYLAND_SOCKET is SDL's to take.
bool opens_on_wayland(bool driver_chosen) {
    if (env_set("WAYLAND_SOCKET")) return false;
    if (driver_chosen) return std::strcmp(std::getenv("SDL_VIDEODRIVER"), "wayland") == 0;
    return !env_set("DISPLAY") && env_set("WAYLAND_DISPLAY");
}

std::string lost_line() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return std::string("zize: lost the Wayland display ") +
           (env_set("WAYLAND_DISPLAY") ? name : "wayland-0") + ": the compositor has gone\r\n";
}

// SDL 2 waits for the compositor in loops that a closed connection turns into busy ones for ever
// (libdecor's, while the window is made; SDL_ShowWindow's, for the first answer to it): while it
// may, a thread of its own sees the connection close and ends the program. Where no thread can be
// started, only a compositor gone before SDL_ShowWindow is seen.
class LossGuard {
  public:
    LossGuard(int connection, const char* message) {
        if (pipe2(done_, O_CLOEXEC) != 0) return;
        std::string unstarted;
        running_ = thread_.start([connection, message, done = done_[0]] { watch(connection, message, done); },
                                 unstarted);
        if (!running_) {
            close(done_[0]);
            close(done_[1]);
        }
    }
    ~LossGuard() {
        if (!running_) return;
        close(done_[1]);
        thread_.join();
        close(done_[0]);
    }
    LossGuard(const LossGuard&) = delete;
    LossGuard& operator=(const LossGuard&) = delete;

  private:
    static void watch(int connection, const char* message, int done) {
        pollfd waits[] = {{connection, POLLRDHUP, 0}, {done, POLLIN, 0}};
        while (poll(waits, 2, -1) < 0 && errno == EINTR) {
        }
        if ((waits[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) end_for_lost_display(message);
    }

    int done_[2] = {-1, -1};
    bool running_ = false;
    Thread thread_;
};

} // namespace

struct WaylandDisplay::State {
    std::string lost_message;
    // The compositor seen through a connection of its own, from before SDL connects until the
    // window is closed.
    wl_display* watching = nullptr;
    std::unique_ptr<LostDisplayWatch> watch;
    // The window's own connection, SDL's.
    wl_display* display = nullptr;
    // From before SDL connects until the window is shown.
    std::unique_ptr<LossGuard> guard;

    ~State() {
        guard.reset();
        watch.reset();
        if (watching != nullptr) wl_display_disconnect(watching);
    }
};

WaylandDisplay::WaylandDisplay() : state_(std::make_unique<State>()) {}
WaylandDisplay::~WaylandDisplay() = default;
WaylandDisplay::WaylandDisplay(WaylandDisplay&&) noexcept = default;
WaylandDisplay& WaylandDisplay::operator=(WaylandDisplay&&) noexcept = default;

void WaylandDisplay::prepare(bool driver_chosen) {
    if (!opens_on_wayland(driver_chosen)) return;
    state_->watching = wl_display_connect(nullptr);
    if (state_->watching == nullptr) return;
    state_->lost_message = lost_line();
    const int connection = wl_display_get_fd(state_->watching);
    state_->watch = std::make_unique<LostDisplayWatch>(connection, state_->lost_message);
    state_->guard = std::make_unique<LossGuard>(connection, state_->lost_message.c_str());
}

bool WaylandDisplay::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    state_->display = info.info.wl.display;
    if (state_->lost_message.empty()) state_->lost_message = lost_line();
    return true;
}

void WaylandDisplay::show(SDL_Window* window) const {
    if (state_->display != nullptr) {
        end_if_lost();
        if (!state_->guard)
            state_->guard =
                std::make_unique<LossGuard>(wl_display_get_fd(state_->display), state_->lost_message.c_str());
    }
    SDL_ShowWindow(window);
    state_->guard.reset();
}

void WaylandDisplay::end_if_lost() const {
    if (wl_display* display = state_->display) {
        if (wl_display_get_error(display) != 0 || connection_closed(wl_display_get_fd(display), 0))
            end_for_lost_display(state_->lost_message.c_str());
    } else if (state_->watching != nullptr &&
               connection_closed(wl_display_get_fd(state_->watching), kEndSeenWithinMs)) {
        end_for_lost_display(state_->lost_message.c_str());
    }
}

} // namespace platform
