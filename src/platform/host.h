// SPDX-License-Identifier: GPL-2.0-or-later
// What the platform layer holds for the whole run, for its own parts and for the tests and tools
// that drive the program on in-memory pages.
#pragma once

#include "graphics/graphics_device.h"
#include "screen.h"

namespace platform {

// The one graphics state behind the graphics calls.
GraphicsDevice& graphics();

// The screen graphics mode shows the pages on, or nullptr in text mode.
Screen* open_screen_now();

// initgraph then opens no screen that can be seen: the pages exist in memory only (screens.cpp).
void use_memory_screen();

} // namespace platform
