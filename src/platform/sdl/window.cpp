#include "window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/icon.h"
#include "core/palette.h"
#include "system.h"
#include "x11_server.h"

namespace platform {

namespace {

// The file descriptor of the window's X connection, or -1 on another kind of display.
int display_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool driver_is_fake(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

constexpr int kIconSize = 64;

SDL_Texture* create_texture(SDL_Renderer* renderer, int access, int width, int height, SDL_ScaleMode mode) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
    if (texture) SDL_SetTextureScaleMode(texture, mode);
    return texture;
}

SDL_Texture* create_page_texture(SDL_Renderer* renderer) {
    return create_texture(renderer, SDL_TEXTUREACCESS_STREAMING, kPageWidth, kPageHeight,
                          SDL_ScaleModeNearest);
}

// How long an X server is given to answer a new connection before the window is given up.
constexpr int kServerAnswerMs = 5000;

// SDL opens the window on X when DISPLAY alone names a display, or when the user chose X.
bool opens_on_x11(bool driver_chosen) {
    if (!driver_chosen) return !env_set("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return std::strcmp(chosen, "x11") == 0;
}

// The window's largest size: the whole desktop, all its displays together, so that a window
// spread over them all still fits; and at least the size at which each page pixel is shown by the
// largest whole factor of the scaling plan. Without a limit, a window made as large as the X
// server allows costs gigabytes of picture, or more than the renderer can hold.
Size largest_window_size() {
    Size size{kPageWidth * kMaxScaleFactor, 480 * kMaxScaleFactor};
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

std::unique_ptr<Window> Window::open(const GraphicsDevice& device, std::string& reason) {
    // The X connection must take no number of standard input, output or error.
    open_standard_descriptors();
    // The program handles its own signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const bool driver_chosen = env_set("SDL_VIDEODRIVER");
    // Without a display to name, SDL would only probe in vain (and let its libraries complain).
    if (!driver_chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        reason = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
        return nullptr;
    }
    // With only an X display named, an X server that refuses is the whole answer: SDL would go on
    // to probe Wayland, whose library complains on standard error.
    if (!driver_chosen && !env_set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Watched from before SDL connects, which would wait for ever on a server that never answers,
    // for as long as the window is open.
    std::unique_ptr<X11ServerWatch> watch;
    if (opens_on_x11(driver_chosen)) watch = std::make_unique<X11ServerWatch>(kServerAnswerMs);
    if (watch && !watch->answered(reason)) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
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
    SDL_Window* window = SDL_CreateWindow("Zize", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    Texture texture(renderer ? create_page_texture(renderer) : nullptr);
    if (texture == nullptr) {
        reason = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 640, 480);
    const Size largest = largest_window_size();
    SDL_SetWindowMaximumSize(window, largest.width, largest.height);
    std::unique_ptr<Window> opened(new Window(device, window, renderer, std::move(texture)));
    if (opened->connection_ < 0) opened->wake_event_type_ = SDL_RegisterEvents(1);
    opened->server_watch_ = std::move(watch);
    SDL_StartTextInput();
    return opened;
}

Window::Window(const GraphicsDevice& device, SDL_Window* window, SDL_Renderer* renderer, Texture page)
    : device_(device), window_(window), renderer_(renderer), page_(std::move(page)),
      connection_(display_connection(window)) {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        // Rounded up: two frames are never closer than one refresh of the display.
        refresh_ms_ = static_cast<std::uint64_t>((1000 + mode.refresh_rate - 1) / mode.refresh_rate);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        max_texture_width_ = info.max_texture_width;
        max_texture_height_ = info.max_texture_height;
    }
    render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
}

Window::~Window() {
    scaled_.reset();
    page_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::refresh(bool now) {
    // The icon is the first picture the program waits on, the picture it starts with.
    if (now && !icon_set_) set_icon();
    if (shown_generation_ == device_.visual_generation() && !exposed_) return;
    if (!now && SDL_GetTicks64() - last_show_ms_ < refresh_ms_) return;
    show();
}

void Window::show() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(page_.get(), nullptr, &pixels, &pitch) == 0) {
        page_to_argb(device_.visual(), pixels, pitch);
        SDL_UnlockTexture(page_.get());
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width != planned_width_ || height != planned_height_) {
        plan_ = plan_scaling(width, height, max_texture_width_, max_texture_height_);
        planned_width_ = width;
        planned_height_ = height;
    }
    SDL_Texture* source = page_.get();
    if (SDL_Texture* scaled = render_targets_ ? scaled_texture() : nullptr) {
        SDL_SetRenderTarget(renderer_, scaled);
        SDL_RenderCopy(renderer_, page_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = scaled;
    }
    const SDL_Rect target{plan_.target.x, plan_.target.y, plan_.target.width, plan_.target.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
    shown_generation_ = device_.visual_generation();
    exposed_ = false;
    last_show_ms_ = SDL_GetTicks64();
}

SDL_Texture* Window::scaled_texture() {
    const int width = kPageWidth * plan_.factor_x;
    const int height = kPageHeight * plan_.factor_y;
    const SDL_ScaleMode mode = plan_.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (!scaled_ || width != scaled_width_ || height != scaled_height_) {
        scaled_.reset(create_texture(renderer_, SDL_TEXTUREACCESS_TARGET, width, height, mode));
        scaled_width_ = width;
        scaled_height_ = height;
    }
    // Without it the page is scaled in one step by nearest neighbour.
    if (scaled_) SDL_SetTextureScaleMode(scaled_.get(), mode);
    return scaled_.get();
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
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
        handle(event, codes);
    } else if (timeout_ms != 0 && connection_ >= 0) {
        // SDL_PollEvent has read all the connection held, so what comes next makes it readable.
        wake_pipe_.wait_readable(connection_, timeout_ms);
    } else if (timeout_ms != 0) {
        const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
        if (!got) return;
        handle(event, codes);
    }
    while (SDL_PollEvent(&event))
        handle(event, codes);
}

void Window::handle(const SDL_Event& event, std::vector<std::uint8_t>& codes) {
    switch (event.type) {
    // A key's modifiers come from SDL's own state, which SDL clears when the focus leaves and takes
    // from the keyboard again when it comes back or when a grab (a window manager's Alt+Tab) ends:
    // an Alt held across Alt+Tab does not stay held. Num Lock too is read from the keyboard.
    case SDL_KEYDOWN:
        if (!window_key(event.key)) keys_.key_down(event.key.keysym, codes);
        break;
    case SDL_TEXTINPUT: keys_.text_input(event.text.text, codes); break;
    // Closing the window (SDL reports it as quitting once the last window goes) is ESC.
    case SDL_QUIT: codes.push_back(27); break;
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
        scaled_.reset();
        page_.reset(create_page_texture(renderer_));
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

bool Window::window_key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const Uint16 mod = key.keysym.mod;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (mod & KMOD_ALT) && !(mod & KMOD_CTRL)) {
        if (!key.repeat) toggle_fullscreen();
        return true;
    }
    if (code == SDL_SCANCODE_PRINTSCREEN) {
        if (!key.repeat) save_screen();
        return true;
    }
    return false;
}

void Window::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    exposed_ = true;
}

void Window::save_screen() const {
    const Saved saved = save_screenshot(device_.visual(), ".");
    if (!saved.ok()) std::fprintf(stderr, "zize: %s\n", saved.error.c_str());
}

void Window::wake() {
    if (connection_ >= 0) {
        wake_pipe_.wake();
        return;
    }
    if (wake_event_type_ == 0 || wake_event_type_ == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = wake_event_type_;
    SDL_PushEvent(&event);
}

} // namespace platform
