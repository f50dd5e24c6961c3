// SPDX-License-Identifier: GPL-2.0-or-later
#include "window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "graphics/palette.h"
#include "present/icon.h"
#include "present/png_image.h"
#include "present/screenshot.h"
#include "sdl/environment.h"
#include "thread.h"

namespace platform {

namespace {

bool driver_is_fake(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

constexpr int kIconSize = 64;

// Whether this thread is the one that waits on the window.
thread_local bool waits_here = false;

// Whether an OpenGL renderer draws with Mesa's software rasteriser, as GL_RENDERER names it.
bool rasterises_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
    if (name == nullptr) return false;
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(name, rasteriser)) return true;
    return false;
}

// Whether a renderer draws on the CPU: SDL's software renderer, or OpenGL on Mesa's rasteriser.
bool cpu_rasterised(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    return rasterises_in_software(renderer);
}

// The page drawn by the CPU into the window's framebuffer; where SDL can give none, into a
// streaming texture of SDL's own choice of renderer.
std::unique_ptr<WindowPicture> on_framebuffer(SDL_Window* window, const X11Display& x11) {
    // On X the framebuffer is an XShm image put on the window; else SDL would put it on screen
    // through OpenGL again.
    if (x11.attached()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (auto picture = framebuffer_picture(window)) return picture;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    return renderer ? renderer_picture(renderer, true) : nullptr;
}

// SDL's own choice of renderer where it draws on a graphics processor; the CPU straight into the
// window's framebuffer where OpenGL would only emulate one, which costs some 80 MB, 30 threads
// and a slower frame for the same pixels. A renderer the user names in SDL_RENDER_DRIVER is taken
// as it is, SDL's software renderer being the framebuffer.
std::unique_ptr<WindowPicture> create_picture(SDL_Window* window, const X11Display& x11) {
    const char* named = std::getenv("SDL_RENDER_DRIVER");
    const bool chosen = env_set("SDL_RENDER_DRIVER");
    if (chosen && std::strcmp(named, "software") != 0) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        return renderer ? renderer_picture(renderer, cpu_rasterised(renderer)) : nullptr;
    }
    if (chosen || !x11.may_accelerate()) return on_framebuffer(window, x11);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && !rasterises_in_software(renderer)) return renderer_picture(renderer, false);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    return on_framebuffer(window, x11);
}

// The window's largest size: the whole desktop, all its displays together, so that a window
// spread over them all still fits; and at least the size at which each page pixel is shown by the
// largest whole factor of the scaling plan. Without a limit, a window made as large as the X
// server allows costs gigabytes of picture, or more than the renderer can hold.
Size largest_window_size() {
    Size size{kSmallestWindow.width * kMaxScaleFactor, kSmallestWindow.height * kMaxScaleFactor};
    SDL_Rect desktop{0, 0, 0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0) SDL_UnionRect(&desktop, &bounds, &desktop);
    }
    size.width = std::max(size.width, desktop.w);
    size.height = std::max(size.height, desktop.h);
    return size;
}

} // namespace

// A window made while the program still waits in text mode, on a thread of its own: its result,
// once the thread has been joined. Never freed, as the process may end while it is being made.
struct Window::Preparation {
    Thread thread;
    std::unique_ptr<Window> window;
    std::string reason;
};

Window::Preparation* Window::preparation_ = nullptr;

void Window::prepare(const GraphicsDevice& device) {
    if (preparation_ != nullptr || !X11Display::windows_move_between_threads()) return;
    // Without a display to name there is nothing to make ahead: opening says so at once.
    if (!env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) return;
    preparation_ = new Preparation;
    Preparation& made = *preparation_;
    const auto make_ahead = [&made, &device] {
        made.window = make(device, made.reason);
        // An OpenGL context is current on one thread at a time: this one lets the program's have it.
        if (made.window && SDL_GL_GetCurrentContext() != nullptr)
            SDL_GL_MakeCurrent(made.window->window_, nullptr);
        // What SDL keeps for this thread (its error text, the current context) goes with it.
        SDL_TLSCleanup();
    };
    // Without a thread the window is made when it is opened, on the program's.
    std::string unstarted;
    if (made.thread.start(make_ahead, unstarted)) return;
    delete preparation_;
    preparation_ = nullptr;
}

std::unique_ptr<Window> Window::open(const GraphicsDevice& device, std::string& reason) {
    std::unique_ptr<Window> window;
    if (preparation_ != nullptr) {
        preparation_->thread.join();
        window = std::move(preparation_->window);
        reason = preparation_->reason;
        delete preparation_;
        preparation_ = nullptr;
    } else {
        window = make(device, reason);
    }
    if (window) window->map();
    return window;
}

void Window::map() {
    wayland_.show(window_);
    // The window appearing counts as a frame, so the black page the mode starts with is not put on
    // screen by itself: what is drawn within the first refresh shows when the program waits, or a
    // refresh later.
    last_show_ms_ = SDL_GetTicks64();
}

std::unique_ptr<Window> Window::make(const GraphicsDevice& device, std::string& reason) {
    // The X connection must take no number of standard input, output or error.
    open_standard_descriptors();
    // The console, not SDL, handles the ways the process is interrupted or ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // On Windows: the window gets the screen's own pixels, which the system would otherwise
    // enlarge (and blur) on a screen set to more than 96 dots per inch; and the icon of the
    // program's resources from the start.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
    // main is the program's own, not SDL's.
    SDL_SetMainReady();
    const bool driver_chosen = env_set("SDL_VIDEODRIVER");
    // SDL asks the session bus about input methods and the screen saver. Where none is running,
    // libdbus would start one (dbus-launch) that outlives the program; then there is none to ask.
    if (!env_set("DBUS_SESSION_BUS_ADDRESS")) SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    X11Display x11;
    if (!x11.prepare(driver_chosen, reason)) return nullptr;
    WaylandDisplay wayland;
    wayland.prepare(driver_chosen);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        wayland.end_if_lost();
        reason = SDL_GetError();
        return nullptr;
    }
    if (driver_is_fake(SDL_GetCurrentVideoDriver()) && !driver_chosen) {
        reason = "no display can be reached";
        SDL_Quit();
        return nullptr;
    }
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Size size = initial_window_size(usable.w, usable.h);
    SDL_Window* window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window && !x11.attach(window)) wayland.attach(window);
    std::unique_ptr<WindowPicture> picture = window ? create_picture(window, x11) : nullptr;
    if (!picture) {
        wayland.end_if_lost();
        reason = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kSmallestWindow.width, kSmallestWindow.height);
    const Size largest = largest_window_size();
    SDL_SetWindowMaximumSize(window, largest.width, largest.height);
    std::unique_ptr<Window> opened(
        new Window(device, window, std::move(picture), std::move(x11), std::move(wayland)));
    if (!opened->x11_.attached()) opened->wake_event_type_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    return opened;
}

Window::Window(const GraphicsDevice& device, SDL_Window* window, std::unique_ptr<WindowPicture> picture,
               X11Display x11, WaylandDisplay wayland)
    : device_(device), window_(window), picture_(std::move(picture)), x11_(std::move(x11)),
      wayland_(std::move(wayland)) {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        // Rounded up: two frames are never closer than one refresh of the display.
        refresh_ms_ = static_cast<std::uint64_t>((1000 + mode.refresh_rate - 1) / mode.refresh_rate);
}

Window::~Window() {
    picture_.reset();
    pointer_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::refresh(bool now) {
    const bool changed = shown_generation_ != device_.visual_generation() || exposed_;
    if (changed && (now || SDL_GetTicks64() - last_show_ms_ >= refresh_ms_)) show();
    if (now) pointer_->picture_shown(device_.visual());
    // The icon is the first picture the program waits on, the picture it starts with; it is set
    // once that picture is on screen.
    if (now && !icon_set_) set_icon();
}

void Window::show() {
    picture_->show(device_.visual(), exposed_);
    shown_generation_ = device_.visual_generation();
    exposed_ = false;
    last_show_ms_ = SDL_GetTicks64();
}

void Window::set_icon() {
    std::vector<std::uint32_t> icon = draw_icon(device_.visual(), kIconSize);
    if (icon.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32,
                                                              kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    icon_set_ = true;
}

void Window::wait(int timeout_ms, std::vector<std::uint8_t>& codes) {
    waits_here = true;
    timeout_ms = until_title_resets(timeout_ms);
    if (pointer_->take_due(codes)) timeout_ms = 0;
    if (x11_.attached()) {
        // SDL is asked to read the connection only when it holds something: each time SDL looks
        // costs it system calls, even when there is nothing. What SDL queued itself (the events of
        // a change the program asked for) is taken all the same.
        if (!take_events(x11_.queued(), codes) && x11_.wait(timeout_ms)) take_events(true, codes);
    } else if (!take_events(true, codes) && timeout_ms != 0) {
        SDL_Event event;
        const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
        if (got) handle(event, codes);
        take_events(true, codes);
    }
    if (title_reset_ms_ != 0 && SDL_GetTicks64() >= title_reset_ms_) {
        set_title(kTitle);
        title_reset_ms_ = 0;
    }
}

// What the display has sent (if `read`), read once and then taken event by event: each
// SDL_PollEvent would ask the display again, a system call each time. Returns whether there was
// any.
bool Window::take_events(bool read, std::vector<std::uint8_t>& codes) {
    if (read) SDL_PumpEvents();
    bool any = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event, codes);
        any = true;
    }
    return any;
}

int Window::until_title_resets(int timeout_ms) const {
    if (title_reset_ms_ == 0) return timeout_ms;
    const std::uint64_t now = SDL_GetTicks64();
    const int left = now >= title_reset_ms_ ? 0 : static_cast<int>(title_reset_ms_ - now);
    return timeout_ms < 0 ? left : std::min(timeout_ms, left);
}

void Window::handle(const SDL_Event& event, std::vector<std::uint8_t>& codes) {
    pointer_->handle(window_, event, device_.visual(), codes);
    switch (event.type) {
    // A key's modifiers come from SDL's own state, which SDL clears when the focus leaves and takes
    // from the keyboard again when it comes back or when a grab (a window manager's Alt+Tab) ends:
    // an Alt held across Alt+Tab does not stay held. Num Lock too is read from the keyboard.
    case SDL_KEYDOWN: act_on(keys_.key_down(event.key, codes)); break;
    case SDL_TEXTINPUT: keys_.text_input(event.text.text, codes); break;
    // Closing the window (SDL reports it as quitting once the last window goes) is ESC; SDL
    // reports a Wayland compositor's end as quitting too.
    case SDL_QUIT:
        wayland_.end_if_lost();
        codes.push_back(27);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: keep_within_largest_size(); [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: exposed_ = true; break;
        default: break;
        }
        break;
    // What a render target held may be gone; it is drawn again with every frame.
    case SDL_RENDER_TARGETS_RESET: exposed_ = true; break;
    case SDL_RENDER_DEVICE_RESET:
        picture_->textures_lost();
        exposed_ = true;
        break;
    default: break;
    }
}

// A window manager keeps the window within its largest size; without one, whatever resizes the
// window is answered by taking it back within it.
void Window::keep_within_largest_size() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Size largest = largest_window_size();
    if (width > largest.width || height > largest.height)
        SDL_SetWindowSize(window_, std::min(width, largest.width), std::min(height, largest.height));
}

void Window::act_on(WindowKey key) {
    switch (key) {
    case WindowKey::full_screen: toggle_fullscreen(); break;
    case WindowKey::save: save_screen(false); break;
    case WindowKey::save_shared: save_screen(true); break;
    case WindowKey::none:
    case WindowKey::held: break;
    }
}

// Sets the window's title at once.
void Window::set_title(const char* title) {
    SDL_SetWindowTitle(window_, title);
    x11_.set_title(title);
}

void Window::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    exposed_ = true;
}

// Shift+Print Screen saves the picture enlarged to 4:3 in square pixels, for viewers that ignore
// the pixels' shape. Either way the title says for two seconds what became of it.
void Window::save_screen(bool shared) {
    const Saved saved = shared ? save_screenshot(device_.visual(), ".", kSharedWidth, kSharedHeight)
                               : save_screenshot(device_.visual(), ".");
    if (!saved.ok()) console_message(saved.error);
    const std::string said =
        std::string(kTitle) + " \u2014 " + (saved.ok() ? "saved " + saved.name : saved.error);
    set_title(said.c_str());
    title_reset_ms_ = SDL_GetTicks64() + kTitleSayMs;
}

void Window::wake() {
    // Codes pushed by the thread that waits (the window's own keys) are seen before it waits.
    if (waits_here) return;
    if (x11_.attached()) {
        x11_.wake();
        return;
    }
    if (wake_event_type_ == 0 || wake_event_type_ == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = wake_event_type_;
    SDL_PushEvent(&event);
}

} // namespace platform
