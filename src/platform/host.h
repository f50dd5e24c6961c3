// What the platform layer holds for the whole run: the graphics state behind the graphics calls
// and the window, while one is open.
#pragma once

#include "graphics_device.h"

namespace platform {

class Window;

// The one graphics state behind the graphics calls. Visible here, and not only through graphics(),
// so that the calls a frame makes by the hundred can be inline.
extern GraphicsDevice graphics_device;
inline GraphicsDevice& graphics() {
    return graphics_device;
}

// The open window, or nullptr.
Window* open_window();

// initgraph then opens no window: the pages exist in memory only (tests and benchmarks).
void use_headless_graphics();

} // namespace platform
