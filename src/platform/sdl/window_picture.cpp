// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_picture.h"

#include <cstdint>
#include <vector>

#include "graphics/palette.h"
#include "present/scaling.h"

namespace platform {

namespace {

// The black bars around the picture's 4:3 place in an output of width x height.
std::vector<SDL_Rect> bars(const Placement& t, int width, int height) {
    const SDL_Rect all[] = {{0, 0, width, t.y},
                            {0, t.y + t.height, width, height - t.y - t.height},
                            {0, t.y, t.x, t.height},
                            {t.x + t.width, t.y, width - t.x - t.width, t.height}};
    std::vector<SDL_Rect> some;
    for (const SDL_Rect& bar : all)
        if (bar.w > 0 && bar.h > 0) some.push_back(bar);
    return some;
}

bool drawable_format(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

class FramebufferPicture final : public WindowPicture {
  public:
    explicit FramebufferPicture(SDL_Window* window) : window_(window) {}

    void show(const Page& page, bool whole) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr || !drawable_format(surface->format->format)) return;
        if (surface->w != width_ || surface->h != height_) {
            width_ = surface->w;
            height_ = surface->h;
            plan_ = plan_scaling(width_, height_, 0, 0);
            drawer_.plan(plan_, {plan_.target.width, plan_.target.height});
            whole = true;
        }
        const Placement& t = plan_.target;
        auto* picture = static_cast<std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(t.y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(t.x) * 4;
        if (whole || !drawn_) {
            for (const SDL_Rect& bar : bars(t, width_, height_))
                SDL_FillRect(surface, &bar, 0);
            drawer_.draw(page, picture, surface->pitch);
            shown_ = page;
            drawn_ = true;
            SDL_UpdateWindowSurface(window_);
            return;
        }
        const std::vector<PictureDrawer::Rows> rows =
            drawer_.draw_changed(page, shown_, picture, surface->pitch);
        shown_ = page;
        int drawn = 0;
        for (const PictureDrawer::Rows& run : rows)
            drawn += run.count;
        if (drawn == 0) return;
        // Most of the picture drawn again goes on screen in one piece.
        if (drawn > t.height / 2) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        std::vector<SDL_Rect> rects;
        for (const PictureDrawer::Rows& run : rows)
            rects.push_back({t.x, t.y + run.first, t.width, run.count});
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }

  private:
    SDL_Window* window_;
    int width_ = -1;
    int height_ = -1;
    ScalePlan plan_;
    PictureDrawer drawer_;
    // The page the framebuffer shows.
    Page shown_;
    bool drawn_ = false;
};

class RendererPicture final : public WindowPicture {
  public:
    RendererPicture(SDL_Renderer* renderer, bool cpu_rasterised)
        : renderer_(renderer), cpu_rasterised_(cpu_rasterised) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            max_texture_width_ = info.max_texture_width;
            max_texture_height_ = info.max_texture_height;
        }
        render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    }
    ~RendererPicture() override {
        textures_lost();
        SDL_DestroyRenderer(renderer_);
    }
    RendererPicture(const RendererPicture&) = delete;
    RendererPicture& operator=(const RendererPicture&) = delete;

    void show(const Page& page, bool) override {
        update_plan();
        if (page_changed(page)) drawn_ = false;
        present(enlarged_page(page));
    }

    void textures_lost() override {
        picture_.reset();
        page_.reset();
    }

  private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

    bool page_changed(const Page& page) {
        if (has_shown_ && shown_.pixels == page.pixels) return false;
        shown_ = page;
        has_shown_ = true;
        return true;
    }

    void update_plan() {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        if (width == planned_width_ && height == planned_height_) return;
        plan_ = plan_scaling(width, height, max_texture_width_, max_texture_height_);
        planned_width_ = width;
        planned_height_ = height;
        picture_.reset();
    }

    // A texture for the picture, `access` as SDL has it, copied to the target as the plan says:
    // pixel for pixel at the target's size, else with the plan's last step.
    Texture create_picture(int access, Size size) const {
        Texture texture(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, size.width, size.height));
        if (!texture) return texture;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        const bool whole = size.width == plan_.target.width && size.height == plan_.target.height;
        SDL_SetTextureScaleMode(texture.get(),
                                plan_.smooth && !whole ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return texture;
    }

    // Only the page is uploaded, when it has changed, and a graphics processor repeats each page
    // pixel by the plan's factors into a render target, for the last step to scale. Where the
    // target is the page repeated whole, without render targets, or on a CPU rasteriser (where a
    // second pass costs as much as the first), the page is scaled in one step by the nearest
    // pixel: every page pixel still shows, rows differing in height by a window row at most.
    SDL_Texture* enlarged_page(const Page& page) {
        if (!page_) {
            page_ = create_picture(SDL_TEXTUREACCESS_STREAMING, {kPageWidth, kPageHeight});
            if (page_) SDL_SetTextureScaleMode(page_.get(), SDL_ScaleModeNearest);
            drawn_ = false;
        }
        if (!page_) return nullptr;
        void* pixels = nullptr;
        int pitch = 0;
        if (!drawn_ && SDL_LockTexture(page_.get(), nullptr, &pixels, &pitch) == 0) {
            page_to_argb(page, pixels, pitch);
            SDL_UnlockTexture(page_.get());
            drawn_ = true;
        }
        const bool repeated_whole = plan_.target.width == kPageWidth * plan_.factor_x &&
                                    plan_.target.height == kPageHeight * plan_.factor_y;
        if (!render_targets_ || repeated_whole || cpu_rasterised_) return page_.get();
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
    void present(SDL_Texture* picture) {
        const Placement& t = plan_.target;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        for (const SDL_Rect& bar : bars(t, planned_width_, planned_height_))
            SDL_RenderFillRect(renderer_, &bar);
        const SDL_Rect target{t.x, t.y, t.width, t.height};
        if (picture) SDL_RenderCopy(renderer_, picture, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    SDL_Renderer* renderer_;
    bool cpu_rasterised_;
    ScalePlan plan_;
    int planned_width_ = -1;
    int planned_height_ = -1;
    int max_texture_width_ = 0;
    int max_texture_height_ = 0;
    bool render_targets_ = false;
    Texture page_;
    Texture picture_;
    // The page last put into a texture, and whether the texture still holds it.
    Page shown_;
    bool has_shown_ = false;
    bool drawn_ = false;
};

} // namespace

std::unique_ptr<WindowPicture> framebuffer_picture(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || !drawable_format(surface->format->format)) return nullptr;
    return std::make_unique<FramebufferPicture>(window);
}

std::unique_ptr<WindowPicture> renderer_picture(SDL_Renderer* renderer, bool cpu_rasterised) {
    return std::make_unique<RendererPicture>(renderer, cpu_rasterised);
}

} // namespace platform
