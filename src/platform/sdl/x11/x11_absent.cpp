// SPDX-License-Identifier: GPL-2.0-or-later
// The window's X11 parts where there is no X11 (Windows, macOS): nothing to check or watch, and
// the window never counts as on X.
#include "x11_display.h"

namespace platform {

struct X11Display::State {};

X11Display::X11Display() = default;
X11Display::~X11Display() = default;
X11Display::X11Display(X11Display&&) noexcept = default;
X11Display& X11Display::operator=(X11Display&&) noexcept = default;

bool X11Display::prepare(bool, std::string&) {
    return true;
}
bool X11Display::windows_move_between_threads() {
    return false;
}
bool X11Display::attach(SDL_Window*) {
    return false;
}
bool X11Display::attached() const {
    return false;
}
void X11Display::set_title(const char*) {}
bool X11Display::may_accelerate() const {
    return true;
}
bool X11Display::queued() const {
    return false;
}
bool X11Display::wait(int) const {
    return false;
}
void X11Display::wake() const {}

} // namespace platform
