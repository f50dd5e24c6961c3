// The one place that decides which screen graphics mode shows the pages on. A new screen adds its
// folder and a line here.
#include "host.h"
#include "memory/memory_screen.h"
#include "screen.h"
#include "sdl/window.h"

namespace platform {

std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason) {
    if (memory_screen_chosen()) return std::make_unique<MemoryScreen>();
    return Window::open(device, reason);
}

} // namespace platform
