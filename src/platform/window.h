// The window that shows the visual page, and the keys typed into it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics_device.h"
#include "present.h"
#include "window_keys.h"

namespace platform {

// Keys the window keeps for itself, which reach the program as no key code: Alt+Enter switches
// between the window and the whole screen, and Print Screen saves the visual page as a PNG file
// in the current directory.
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
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

    Window(const GraphicsDevice& device, SDL_Window* window, SDL_Renderer* renderer, Texture page);
    void handle(const SDL_Event& event, std::vector<std::uint8_t>& codes);
    bool window_key(const SDL_KeyboardEvent& key);
    void toggle_fullscreen();
    void save_screen() const;
    void set_icon();
    void show();
    SDL_Texture* scaled_texture();

    const GraphicsDevice& device_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    // The page as it is, and the page each pixel repeated by the plan's factors.
    Texture page_;
    Texture scaled_;
    int scaled_width_ = 0;
    int scaled_height_ = 0;
    ScalePlan plan_;
    int planned_width_ = -1;
    int planned_height_ = -1;
    int max_texture_width_ = 0;
    int max_texture_height_ = 0;
    bool render_targets_ = false;
    WindowKeys keys_;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool exposed_ = true;
    bool icon_set_ = false;
    std::uint64_t last_show_ms_ = 0;
    std::uint64_t refresh_ms_ = 16;
    // The X connection's file descriptor, waited on directly; -1 when SDL does the waiting.
    int connection_ = -1;
};

} // namespace platform
