// SPDX-License-Identifier: GPL-2.0-or-later
// The window that shows the visual page, and the keys typed into it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_device.h"
#include "present/scaling.h"
#include "screen.h"
#include "wayland/wayland_display.h"
#include "window_keys.h"
#include "window_picture.h"
#include "window_pointer.h"
#include "x11/x11_display.h"

namespace platform {

// Keys the window keeps for itself, which reach the program as no key code: Alt+Enter switches
// between the window and the whole screen, and Print Screen saves the visual page as a PNG file
// in the current directory.
inline constexpr const char* kTitle = "Zize";
inline constexpr std::uint64_t kTitleSayMs = 2000;

class Window final : public Screen {
  public:
    // Opens the window on the user's display, or returns nullptr with the reason. A display SDL
    // would only fake (its offscreen or dummy driver) counts as none, unless the user chose that
    // driver through SDL_VIDEODRIVER.
    static std::unique_ptr<Window> open(const GraphicsDevice& device, std::string& reason);
    // Starts making the window, of its final size and unmapped, with all open needs, on a thread
    // of its own; open then only waits for it to be made and maps it. What it finds (a failure
    // included) is known only through open.
    static void prepare(const GraphicsDevice& device);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void refresh(bool now) override;
    // Closing the window gives ESC.
    void wait(int timeout_ms, std::vector<std::uint8_t>& codes) override;
    void wake() override;
    bool has_keyboard() const override { return true; }

  private:
    struct Preparation;
    static Preparation* preparation_;

    static std::unique_ptr<Window> make(const GraphicsDevice& device, std::string& reason);
    void map();
    Window(const GraphicsDevice& device, SDL_Window* window, std::unique_ptr<WindowPicture> picture,
           X11Display x11, WaylandDisplay wayland);
    void handle(const SDL_Event& event, std::vector<std::uint8_t>& codes);
    bool take_events(bool read, std::vector<std::uint8_t>& codes);
    void act_on(WindowKey key);
    void keep_within_largest_size();
    void set_title(const char* title);
    void toggle_fullscreen();
    void save_screen(bool shared);
    // The time left of timeout_ms (-1: for ever) before the title is due to say "Zize" again.
    int until_title_resets(int timeout_ms) const;
    void set_icon();
    void show();

    const GraphicsDevice& device_;
    SDL_Window* window_;
    // The page as the scaling plan enlarges it, put on screen only when the visual page has changed
    // or the window was exposed.
    std::unique_ptr<WindowPicture> picture_;
    WindowKeys keys_;
    // Ended before SDL is, as it frees the pointer's shapes.
    std::unique_ptr<WindowPointer> pointer_ = std::make_unique<WindowPointer>();
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool exposed_ = true;
    bool icon_set_ = false;
    std::uint64_t last_show_ms_ = 0;
    // When the title, saying what Print Screen did, says "Zize" again; 0 when it does.
    std::uint64_t title_reset_ms_ = 0;
    std::uint64_t refresh_ms_ = 16;
    // On X11 a wait is a poll of the display connection, which another thread can end.
    X11Display x11_;
    // On Wayland the compositor's end is watched for.
    WaylandDisplay wayland_;
    // Elsewhere SDL waits, and a wake is an event of this type.
    Uint32 wake_event_type_ = 0;
};

} // namespace platform
