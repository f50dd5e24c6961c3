// What the platform layer holds for the whole run: the graphics state behind the graphics calls
// and the window, while one is open.
#pragma once

#include "graphics_device.h"

namespace platform {

class Window;

GraphicsDevice& graphics();

// The open window, or nullptr.
Window* open_window();

// initgraph then opens no window: the pages exist in memory only (tests and benchmarks).
void use_headless_graphics();

} // namespace platform
