// The window that shows the visual page, and the keys typed into it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics_device.h"
#include "window_keys.h"

namespace platform {

class Window {
  public:
    // Opens the window on the user's display, or returns nullptr with the reason. A display SDL
    // would only fake (its offscreen or dummy driver) counts as none, unless the user chose that
    // driver through SDL_VIDEODRIVER.
    static std::unique_ptr<Window> open(const GraphicsDevice& device, std::string& reason);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the visual page if it changed since it was last shown. Unless `now`, a frame is put
    // on screen at most once per display refresh, so a burst of redraws costs one frame.
    void refresh(bool now);

    // Handles the window's events, waiting up to timeout_ms (-1: for ever) for the first one when
    // none is queued. The codes of keys typed go to `codes`; closing the window gives ESC.
    void handle_events(int timeout_ms, std::vector<std::uint8_t>& codes);

    // Makes a wait in handle_events return; may be called from any thread.
    static void wake();

  private:
    Window(const GraphicsDevice& device, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);
    void handle(const SDL_Event& event, std::vector<std::uint8_t>& codes);
    void show();

    const GraphicsDevice& device_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    WindowKeys keys_;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool exposed_ = true;
    std::uint64_t last_show_ms_ = 0;
    std::uint64_t refresh_ms_ = 16;
};

} // namespace platform
