/*
 * Opens an SDL window with one streaming texture of the page's size, draws the device's visual
 * page through it and turns SDL events into key codes. refresh decides whether a frame is due and
 * show draws it. handle_events waits and passes each event to handle, which adds key codes to the
 * caller's list or marks the window exposed, so that the next due refresh redraws an unchanged
 * page. wake shares only the event type with open and the destructor.
 */
#include "window.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "present.h"

namespace platform {

namespace {

// The event that wakes a wait from another thread; zero while no window is open. The lock keeps
// a wake from racing with the window being closed.
std::mutex wake_lock;
Uint32 wake_event_type = 0;
// Outlives the window: a later open reuses the number instead of registering another.
Uint32 registered_wake_type = 0;

// A variable set to an empty string counts as not set.
bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool driver_is_fake(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

} // namespace

std::unique_ptr<Window> Window::open(const GraphicsDevice& device, std::string& reason) {
    // The program handles its own signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads this hint when a texture is created, so it has to come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const bool driver_chosen = env_set("SDL_VIDEODRIVER");
    // Without a display to name, SDL would only probe in vain (and let its libraries complain).
    if (!driver_chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        reason = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    // SDL_Init succeeding is not proof of a real display, and the driver's name is known only
    // after it.
    if (driver_is_fake(SDL_GetCurrentVideoDriver()) && !driver_chosen) {
        reason = "no display can be reached";
        SDL_Quit();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Zize", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Each step runs only if the one before succeeded, so a null texture stands for a failure of
    // any of the three.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kPageWidth, kPageHeight)
                                    : nullptr;
    if (texture == nullptr) {
        // Copied before the clean-up calls, which could replace SDL's error text.
        reason = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 640, 480);
    if (registered_wake_type == 0) registered_wake_type = SDL_RegisterEvents(1);
    {
        std::lock_guard<std::mutex> hold(wake_lock);
        wake_event_type = registered_wake_type;
    }
    SDL_StartTextInput();
    return std::unique_ptr<Window>(new Window(device, window, renderer, texture));
}

Window::Window(const GraphicsDevice& device, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
    : device_(device), window_(window), renderer_(renderer), texture_(texture) {
    SDL_DisplayMode mode;
    // At 60 Hz this gives 1000 / 60 = 16 ms; an unknown rate (0) leaves the default.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        refresh_ms_ = static_cast<std::uint64_t>(1000 / mode.refresh_rate);
}

Window::~Window() {
    {
        // Zeroed before SDL shuts down: a wake already pushing finishes first, a later one finds 0
        // and returns.
        std::lock_guard<std::mutex> hold(wake_lock);
        wake_event_type = 0;
    }
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::refresh(bool now) {
    if (shown_generation_ == device_.visual_generation() && !exposed_) return;
    // The generation stays unequal, so a later call shows the skipped change: with 16 ms and a
    // frame at 1000, 1010 returns and 1016 draws.
    if (!now && SDL_GetTicks64() - last_show_ms_ < refresh_ms_) return;
    show();
}

void Window::show() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        page_to_argb(device_.visual(), pixels, pitch);
        SDL_UnlockTexture(texture_);
    }
    int width = 0;
    int height = 0;
    // Asked in pixels, which on a high-DPI display can outnumber the window's own units.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Placement place = letterbox(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    shown_generation_ = device_.visual_generation();
    exposed_ = false;
    last_show_ms_ = SDL_GetTicks64();
}

void Window::handle_events(int timeout_ms, std::vector<std::uint8_t>& codes) {
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
        handle(event, codes);
    } else if (timeout_ms != 0) {
        // Reached only with an empty queue, so waiting input is never delayed.
        const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
        if (!got) return;
        handle(event, codes);
    }
    while (SDL_PollEvent(&event))
        handle(event, codes);
}

void Window::handle(const SDL_Event& event, std::vector<std::uint8_t>& codes) {
    switch (event.type) {
    case SDL_KEYDOWN: keys_.key_down(event.key.keysym, codes); break;
    // Must follow its key press: key_down notes whether the press already gave a code, and
    // text_input then drops the text.
    case SDL_TEXTINPUT: keys_.text_input(event.text.text, codes); break;
    // Closing the window (SDL reports it as quitting once the last window goes) is ESC.
    case SDL_QUIT: codes.push_back(27); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: exposed_ = true; break;
        default: break;
        }
        break;
    // A wake event ends here; its arrival alone ends the wait.
    default: break;
    }
}

void Window::wake() {
    // Held through the push, so the window cannot close between the check and the event.
    std::lock_guard<std::mutex> hold(wake_lock);
    if (wake_event_type == 0) return;
    SDL_Event event{};
    event.type = wake_event_type;
    SDL_PushEvent(&event);
}

} // namespace platform
