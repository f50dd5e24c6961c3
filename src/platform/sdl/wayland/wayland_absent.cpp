// SPDX-License-Identifier: GPL-2.0-or-later
// The window's Wayland parts where the build has no Wayland: SDL's own ways for all of it.
#include "wayland_display.h"

namespace platform {

struct WaylandDisplay::State {};

WaylandDisplay::WaylandDisplay() = default;
WaylandDisplay::~WaylandDisplay() = default;
WaylandDisplay::WaylandDisplay(WaylandDisplay&&) noexcept = default;
WaylandDisplay& WaylandDisplay::operator=(WaylandDisplay&&) noexcept = default;

void WaylandDisplay::prepare(bool) {}
bool WaylandDisplay::attach(SDL_Window*) {
    return false;
}
void WaylandDisplay::show(SDL_Window* window) const {
    SDL_ShowWindow(window);
}
void WaylandDisplay::end_if_lost() const {}

} // namespace platform
