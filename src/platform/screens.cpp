// SPDX-License-Identifier: GPL-2.0-or-later
// The one place that decides which screen graphics mode shows the pages on: ZIZE_SCREEN names it,
// the first of the table when unset. A new screen adds its folder and a row to the table.
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "console.h"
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

namespace {

// A screen of the table: NAME, and NAME:VARIANT for each variant it takes.
struct ScreenKind {
    const char* name;
    const char* description; // what it does, as a sentence's predicate
    bool named;              // ZIZE_SCREEN names it; if not, only the tests and tools choose it
    std::vector<std::string_view> (*variants)();
    std::unique_ptr<Screen> (*open)(const GraphicsDevice& device, std::string_view variant,
                                    std::string& reason);
    // Makes ready, while the title waits for its keys, what opening will need; nullptr: nothing.
    void (*prepare)(const GraphicsDevice& device);
};

std::vector<std::string_view> no_variants() {
    return {};
}

// The first is the one taken when ZIZE_SCREEN is unset.
const ScreenKind kScreens[] = {
#ifdef __EMSCRIPTEN__
    {"canvas", "draws on the web page's canvas", true, no_variants,
     [](const GraphicsDevice& device, std::string_view, std::string& reason) -> std::unique_ptr<Screen> {
         return Canvas::open(device, reason);
     },
     nullptr},
#else
    {"window", "opens a window of its own", true, no_variants,
     [](const GraphicsDevice& device, std::string_view, std::string& reason) -> std::unique_ptr<Screen> {
         return Window::open(device, reason);
     },
     Window::prepare},
    {"terminal", "shows the picture in this terminal", true, encoding_names,
     [](const GraphicsDevice& device, std::string_view variant,
        std::string& reason) -> std::unique_ptr<Screen> {
         return TerminalScreen::open(device, variant.empty() ? std::nullopt : encoding_named(variant),
                                     reason);
     },
     nullptr},
    // The tests' and tools' screen (a page has none of them, and keeps its bytes for its visitors).
    {"memory", "keeps the pages in memory, shown nowhere", false, no_variants,
     [](const GraphicsDevice&, std::string_view, std::string&) -> std::unique_ptr<Screen> {
         return std::make_unique<MemoryScreen>();
     },
     nullptr},
#endif
};

// The screen chosen by use_memory_screen, before and whatever ZIZE_SCREEN says.
const ScreenKind* chosen_by_host = nullptr;

struct ScreenChoice {
    const ScreenKind* kind = &kScreens[0];
    std::string_view variant;
    bool named = false; // ZIZE_SCREEN was set
};

std::optional<ScreenChoice> screen_choice() {
    if (chosen_by_host != nullptr) return ScreenChoice{chosen_by_host, {}, true};
#ifdef __EMSCRIPTEN__
    // A page has no environment to name a screen in: the canvas, the table's first.
    return ScreenChoice{};
#else
    const char* value = std::getenv("ZIZE_SCREEN");
    if (value == nullptr || *value == '\0') return ScreenChoice{};
    const std::string_view name = value;
    for (const ScreenKind& kind : kScreens) {
        if (!kind.named) continue;
        if (name == kind.name) return ScreenChoice{&kind, {}, true};
        const std::string_view prefix = kind.name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
            name[prefix.size()] != ':')
            continue;
        const std::string_view variant = name.substr(prefix.size() + 1);
        for (const std::string_view known : kind.variants())
            if (variant == known) return ScreenChoice{&kind, variant, true};
    }
    return std::nullopt;
#endif
}

} // namespace

void use_memory_screen() {
    for (const ScreenKind& kind : kScreens)
        if (std::string_view(kind.name) == "memory") chosen_by_host = &kind;
}

std::vector<std::string> screen_names() {
    std::vector<std::string> names;
    for (const ScreenKind& kind : kScreens) {
        if (!kind.named) continue;
        names.emplace_back(kind.name);
        for (const std::string_view variant : kind.variants())
            names.push_back(std::string(kind.name) + ':' + std::string(variant));
    }
    return names;
}

std::string screen_choice_error(std::string_view value) {
    std::string line = "ZIZE_SCREEN=" + std::string(value) + " names no screen; it is one of ";
    const std::vector<std::string> names = screen_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        line += (i > 0 ? ", " : "") + names[i];
    return line;
}

void check_screen_choice() {
#ifndef __EMSCRIPTEN__
    if (screen_choice()) return;
    console_message(screen_choice_error(std::getenv("ZIZE_SCREEN")));
    std::exit(2);
#endif
}

void prepare_screen(const GraphicsDevice& device) {
    const ScreenChoice choice = screen_choice().value_or(ScreenChoice{});
    if (choice.kind->prepare != nullptr) choice.kind->prepare(device);
}

std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason) {
    const ScreenChoice choice = screen_choice().value_or(ScreenChoice{});
    std::unique_ptr<Screen> screen = choice.kind->open(device, choice.variant, reason);
#ifndef __EMSCRIPTEN__
    // The default screen failing, the others are offered (a page has no other to offer).
    if (!screen && !choice.named)
        for (const ScreenKind& other : kScreens)
            if (&other != choice.kind && other.named)
                reason += std::string("; ZIZE_SCREEN=") + other.name + ' ' + other.description + " instead";
#endif
    return screen;
}

} // namespace platform
