// SPDX-License-Identifier: GPL-2.0-or-later
#include "canvas.h"

#include <emscripten.h>

#include <cstdio>

#include "graphics/palette.h"
#include "host.h"
#include "page_wait.h"
#include "present/png_image.h"
#include "present/scaling.h"
#include "present/screenshot.h"

namespace {

// clang-format off
EM_JS(int, page_open_canvas, (), {
    return Module.zizePage && Module.zizePage.openCanvas() ? 1 : 0;
});

EM_JS(void, page_close_canvas, (), {
    Module.zizePage.closeCanvas();
});

EM_JS(void, page_show_picture, (const std::uint8_t* rgba, int width, int height), {
    Module.zizePage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

} // namespace

namespace platform {

void page_to_rgba(const Page& page, std::vector<std::uint8_t>& out) {
    out.resize(page.pixels.size() * 4);
    std::size_t i = 0;
    for (const std::uint8_t index : page.pixels) {
        const std::uint32_t argb = kEgaPalette[index & 15];
        out[i++] = static_cast<std::uint8_t>(argb >> 16);
        out[i++] = static_cast<std::uint8_t>(argb >> 8);
        out[i++] = static_cast<std::uint8_t>(argb);
        out[i++] = 255;
    }
}

std::unique_ptr<Canvas> Canvas::open(const GraphicsDevice& device, std::string& reason) {
    if (!page_open_canvas()) {
        reason = "the page has no canvas to draw on";
        return nullptr;
    }
    return std::unique_ptr<Canvas>(new Canvas(device));
}

Canvas::~Canvas() {
    page_close_canvas();
}

void Canvas::refresh(bool now) {
    if (!now || shown_generation_ == device_.visual_generation()) return;
    page_to_rgba(device_.visual(), rgba_);
    page_show_picture(rgba_.data(), kPageWidth, kPageHeight);
    shown_generation_ = device_.visual_generation();
}

void Canvas::wait(int timeout_ms, std::vector<std::uint8_t>&) {
    page_wait(timeout_ms);
}

void Canvas::wake() {
    page_wake();
}

} // namespace platform

// What the page asks of the program while it waits.
extern "C" {

// Where the picture goes in a canvas of width x height pixels and how it is enlarged: left, top,
// width, height of the target, the factors across and down, and 1 when the last step is smooth.
EMSCRIPTEN_KEEPALIVE const int* zize_scale_plan(int width, int height, int max_texture) {
    static int plan_out[7];
    const platform::ScalePlan plan = platform::plan_scaling(width, height, max_texture, max_texture);
    const int values[7] = {plan.target.x, plan.target.y, plan.target.width,  plan.target.height,
                           plan.factor_x, plan.factor_y, plan.smooth ? 1 : 0};
    for (int i = 0; i < 7; ++i)
        plan_out[i] = values[i];
    return plan_out;
}

// Print Screen, or the page's button: the visual page as zize-NNN.png; Shift+Print Screen (`shared`)
// at the size for sharing, in square pixels.
EMSCRIPTEN_KEEPALIVE void zize_save_picture(int shared) {
    if (platform::open_screen_now() == nullptr) return;
    const platform::Saved saved =
        shared ? platform::save_screenshot(platform::graphics().visual(), ".", platform::kSharedWidth,
                                           platform::kSharedHeight)
               : platform::save_screenshot(platform::graphics().visual(), ".");
    if (!saved.ok()) std::fprintf(stderr, "zize: %s\n", saved.error.c_str());
}

} // extern "C"
