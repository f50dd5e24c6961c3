// The one place that decides which screen graphics mode shows the pages on. A new screen adds its
// folder and a line here.
#include "host.h"
#include "memory/memory_screen.h"
#include "screen.h"
#ifdef __EMSCRIPTEN__
#include "web/canvas.h"
#else
#include "sdl/window.h"
#endif

namespace platform {

std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason) {
    if (memory_screen_chosen()) return std::make_unique<MemoryScreen>();
#ifdef __EMSCRIPTEN__
    return Canvas::open(device, reason);
#else
    return Window::open(device, reason);
#endif
}

} // namespace platform
