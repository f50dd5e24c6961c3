// SPDX-License-Identifier: GPL-2.0-or-later
// How the visual page reaches the window: drawn on the CPU straight into the window's own
// framebuffer, or through an SDL renderer.
#pragma once

#include <SDL.h>

#include <memory>

#include "graphics/page.h"

namespace platform {

class WindowPicture {
  public:
    virtual ~WindowPicture() = default;
    // Puts `page` on screen in its 4:3 place, black bars around it. `whole` when all of the window
    // must be drawn again (it was exposed, resized or is new); else only what changed since the
    // page last shown.
    virtual void show(const Page& page, bool whole) = 0;
    // The renderer's textures are gone (SDL_RENDER_DEVICE_RESET).
    virtual void textures_lost() {}
};

// The page enlarged into the window's framebuffer (on X11 an XShm image put on the window; where
// the display has none, as on Wayland, SDL's own streaming texture), every window pixel written by
// the CPU in one pass from the scaling plan's per-axis tables, and of a changed page only the rows
// that show its changed rows. nullptr where the window's pixels are not laid out as 0x..RRGGBB.
std::unique_ptr<WindowPicture> framebuffer_picture(SDL_Window* window);

// Through `renderer`, which the picture then owns: the page uploaded and enlarged there, in two
// passes on a graphics processor and in one where `cpu_rasterised`.
std::unique_ptr<WindowPicture> renderer_picture(SDL_Renderer* renderer, bool cpu_rasterised);

} // namespace platform
