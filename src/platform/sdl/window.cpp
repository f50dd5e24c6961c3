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

namespace platform {

namespace {

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool driver_is_fake(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

constexpr int kIconSize = 64;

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

SDL_Renderer* create_software_renderer(SDL_Window* window) {
    // Else SDL would put the software renderer's frames on screen through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// SDL's own choice of renderer where it draws on a graphics processor; SDL's software renderer where
// OpenGL would only emulate one, which costs some 80 MB, 30 threads and a slower frame for the same
// pixels. A renderer the user names in SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* create_renderer(SDL_Window* window, const X11Display& x11) {
    if (env_set("SDL_RENDER_DRIVER")) return SDL_CreateRenderer(window, -1, 0);
    if (!x11.may_accelerate()) return create_software_renderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr || !rasterises_in_software(renderer)) return renderer;
    SDL_DestroyRenderer(renderer);
    return create_software_renderer(window);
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
    // The console, not SDL, handles the ways the process is interrupted or ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const bool driver_chosen = env_set("SDL_VIDEODRIVER");
    X11Display x11;
    if (!x11.prepare(driver_chosen, reason)) return nullptr;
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
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) x11.attach(window);
    SDL_Renderer* renderer = window ? create_renderer(window, x11) : nullptr;
    if (renderer == nullptr) {
        reason = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 640, 480);
    const Size largest = largest_window_size();
    SDL_SetWindowMaximumSize(window, largest.width, largest.height);
    std::unique_ptr<Window> opened(new Window(device, window, renderer, std::move(x11)));
    if (!opened->x11_.attached()) opened->wake_event_type_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    return opened;
}

Window::Window(const GraphicsDevice& device, SDL_Window* window, SDL_Renderer* renderer, X11Display x11)
    : device_(device), window_(window), renderer_(renderer), x11_(std::move(x11)) {
    // The window appearing counts as a frame, so the black page the mode starts with is not put on
    // screen by itself: what is drawn within the first refresh shows when the program waits, or a
    // refresh later.
    last_show_ms_ = SDL_GetTicks64();
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        // Rounded up: two frames are never closer than one refresh of the display.
        refresh_ms_ = static_cast<std::uint64_t>((1000 + mode.refresh_rate - 1) / mode.refresh_rate);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        max_texture_width_ = info.max_texture_width;
        max_texture_height_ = info.max_texture_height;
        in_software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
}

Window::~Window() {
    picture_.reset();
    page_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::refresh(bool now) {
    const bool changed = shown_generation_ != device_.visual_generation() || exposed_;
    if (changed && (now || SDL_GetTicks64() - last_show_ms_ >= refresh_ms_)) show();
    // The icon is the first picture the program waits on, the picture it starts with; it is set
    // once that picture is on screen.
    if (now && !icon_set_) set_icon();
}

void Window::show() {
    update_plan();
    SDL_Texture* picture = in_software_ ? drawn_picture() : enlarged_page();
    present(picture);
    shown_generation_ = device_.visual_generation();
    exposed_ = false;
    last_show_ms_ = SDL_GetTicks64();
}

void Window::update_plan() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width == planned_width_ && height == planned_height_) return;
    plan_ = plan_scaling(width, height, max_texture_width_, max_texture_height_);
    planned_width_ = width;
    planned_height_ = height;
    picture_.reset();
}

// A texture for the picture, `access` as SDL has it, copied to the target as the plan says: pixel
// for pixel at the target's size, else with the plan's last step.
Window::Texture Window::create_picture(int access, Size size) const {
    Texture texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, size.width, size.height));
    if (!texture) return texture;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    const bool whole = size.width == plan_.target.width && size.height == plan_.target.height;
    SDL_SetTextureScaleMode(texture.get(),
                            plan_.smooth && !whole ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

// With SDL's software renderer: the picture drawn on the CPU, at most kMaxScaleFactor times the
// page each way however large the window, drawn again only when the visual page has changed.
SDL_Texture* Window::drawn_picture() {
    if (!picture_) {
        const Size size = picture_size(plan_, max_texture_width_, max_texture_height_);
        if (size.width <= 0 || size.height <= 0) return nullptr;
        picture_ = create_picture(SDL_TEXTUREACCESS_STREAMING, size);
        if (!picture_) return nullptr;
        drawer_.plan(plan_, size);
        drawn_generation_ = ~std::uint64_t{0};
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (drawn_generation_ != device_.visual_generation() &&
        SDL_LockTexture(picture_.get(), nullptr, &pixels, &pitch) == 0) {
        drawer_.draw(device_.visual(), pixels, pitch);
        SDL_UnlockTexture(picture_.get());
        drawn_generation_ = device_.visual_generation();
    }
    return picture_.get();
}

// With a graphics processor: only the page is uploaded, when it has changed, and the processor
// repeats each page pixel by the plan's factors into a render target, for the last step to scale.
// Without render targets the page is scaled in one step by the nearest pixel.
SDL_Texture* Window::enlarged_page() {
    if (!page_) {
        page_ = create_picture(SDL_TEXTUREACCESS_STREAMING, {kPageWidth, kPageHeight});
        if (page_) SDL_SetTextureScaleMode(page_.get(), SDL_ScaleModeNearest);
        drawn_generation_ = ~std::uint64_t{0};
    }
    if (!page_) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (drawn_generation_ != device_.visual_generation() &&
        SDL_LockTexture(page_.get(), nullptr, &pixels, &pitch) == 0) {
        page_to_argb(device_.visual(), pixels, pitch);
        SDL_UnlockTexture(page_.get());
        drawn_generation_ = device_.visual_generation();
    }
    if (!render_targets_) return page_.get();
    if (!picture_)
        picture_ = create_picture(SDL_TEXTUREACCESS_TARGET,
                                  {kPageWidth * plan_.factor_x, kPageHeight * plan_.factor_y});
    if (!picture_) return page_.get();
    SDL_SetRenderTarget(renderer_, picture_.get());
    SDL_RenderCopy(renderer_, page_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return picture_.get();
}

// The picture in its 4:3 place and black bars around it: every output pixel is drawn once.
void Window::present(SDL_Texture* picture) {
    const Placement& t = plan_.target;
    const int width = planned_width_;
    const int height = planned_height_;
    const SDL_Rect bars[] = {{0, 0, width, t.y},
                             {0, t.y + t.height, width, height - t.y - t.height},
                             {0, t.y, t.x, t.height},
                             {t.x + t.width, t.y, width - t.x - t.width, t.height}};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    const SDL_Rect target{t.x, t.y, t.width, t.height};
    if (picture) SDL_RenderCopy(renderer_, picture, nullptr, &target);
    SDL_RenderPresent(renderer_);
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
    timeout_ms = until_title_resets(timeout_ms);
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
        handle(event, codes);
    } else if (timeout_ms != 0 && x11_.attached()) {
        x11_.wait(timeout_ms);
    } else if (timeout_ms != 0) {
        const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
        if (got) handle(event, codes);
    }
    while (SDL_PollEvent(&event))
        handle(event, codes);
    if (title_reset_ms_ != 0 && SDL_GetTicks64() >= title_reset_ms_) {
        set_title(kTitle);
        title_reset_ms_ = 0;
    }
}

int Window::until_title_resets(int timeout_ms) const {
    if (title_reset_ms_ == 0) return timeout_ms;
    const std::uint64_t now = SDL_GetTicks64();
    const int left = now >= title_reset_ms_ ? 0 : static_cast<int>(title_reset_ms_ - now);
    return timeout_ms < 0 ? left : std::min(timeout_ms, left);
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
        picture_.reset();
        page_.reset();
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
        if (!key.repeat) save_screen((key.keysym.mod & KMOD_SHIFT) != 0);
        return true;
    }
    return false;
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
