// SPDX-License-Identifier: GPL-2.0-or-later
// The one place that decides which screen graphics mode shows the pages on: ZIZE_SCREEN names it,
// the window when unset. A new screen adds its folder and a line here.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host.h"
#include "memory/memory_screen.h"
#include "screen.h"
#ifdef __EMSCRIPTEN__
#include "web/canvas.h"
#else
#include "sdl/window.h"
#include "terminal/terminal_screen.h"
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

// In a web page the page's canvas is the one screen there is.
void check_screen_choice() {}

std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason) {
    if (memory_screen_chosen()) return std::make_unique<MemoryScreen>();
    return Canvas::open(device, reason);
}

void prepare_screen(const GraphicsDevice&) {}

#else

namespace {

struct ScreenChoice {
    bool named = false;    // ZIZE_SCREEN was set
    bool terminal = false; // else the window
    std::optional<Encoding> encoding;
};

std::optional<ScreenChoice> screen_choice() {
    const char* value = std::getenv("ZIZE_SCREEN");
    if (value == nullptr || *value == '\0') return ScreenChoice{};
    const std::string_view name = value;
    if (name == "window") return ScreenChoice{true, false, std::nullopt};
    if (name == "terminal") return ScreenChoice{true, true, std::nullopt};
    constexpr std::string_view prefix = "terminal:";
    if (name.substr(0, prefix.size()) == prefix) {
        if (const auto encoding = encoding_named(name.substr(prefix.size())))
            return ScreenChoice{true, true, encoding};
    }
    return std::nullopt;
}

} // namespace

void check_screen_choice() {
    if (screen_choice()) return;
    std::fprintf(stderr,
                 "zize: ZIZE_SCREEN=%s names no screen; it is one of window, terminal, terminal:kitty, "
                 "terminal:sixel, terminal:truecolor, terminal:256, terminal:16\n",
                 std::getenv("ZIZE_SCREEN"));
    std::exit(2);
}

void prepare_screen(const GraphicsDevice& device) {
    if (memory_screen_chosen() || screen_choice().value_or(ScreenChoice{}).terminal) return;
    Window::prepare(device);
}

std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason) {
    if (memory_screen_chosen()) return std::make_unique<MemoryScreen>();
    const ScreenChoice choice = screen_choice().value_or(ScreenChoice{});
    if (choice.terminal) return TerminalScreen::open(device, choice.encoding, reason);
    std::unique_ptr<Screen> window = Window::open(device, reason);
    if (!window && !choice.named)
        reason += "; ZIZE_SCREEN=terminal shows the picture in this terminal instead";
    return window;
}

#endif

} // namespace platform
