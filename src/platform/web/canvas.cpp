// SPDX-License-Identifier: GPL-2.0-or-later
#include "canvas.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "graphics/palette.h"
#include "host.h"
#include "page_keys.h"
#include "page_text.h"
#include "page_wait.h"
#include "present/png_image.h"
#include "present/scaling.h"
#include "present/screenshot.h"

namespace {

// clang-format off
EM_JS(int, page_open_canvas, (void* canvas), {
    return Module.zizePage && Module.zizePage.openCanvas(canvas) ? 1 : 0;
});

EM_JS(void, page_close_canvas, (), {
    Module.zizePage.closeCanvas();
});

EM_JS(void, page_show_picture, (), {
    Module.zizePage.showPicture();
});
// clang-format on

// The colours as the browser's image data holds them: R, G, B, A bytes, in a little-endian word
// 0xAABBGGRR, so that the picture is drawn in the canvas's order and handed over as it is.
constexpr platform::Colours kImageDataColours = [] {
    platform::Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t argb = platform::kEgaPalette[i];
        colours[i] = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    }
    return colours;
}();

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
    std::unique_ptr<Canvas> canvas(new Canvas(device));
    if (!page_open_canvas(canvas.get())) {
        reason = "the page has no canvas to draw on";
        return nullptr;
    }
    return canvas;
}

Canvas::~Canvas() {
    page_close_canvas();
}

void Canvas::refresh(bool now) {
    if (!now) return;
    // The program is about to wait with every key taken: a drag learns from the picture how far
    // its keys went, and sends the next ones.
    std::vector<std::uint8_t> codes;
    pointer_.picture_shown(device_.visual(), codes);
    page_type_codes(codes);
    if (shown_generation_ == device_.visual_generation()) return;
    shown_ = device_.visual();
    page_show_picture();
    shown_generation_ = device_.visual_generation();
}

Canvas::Drawn Canvas::draw(int width, int height, bool whole) {
    const Placement& t = plan_.target;
    const auto pixels = [&](int rows) {
        return static_cast<std::size_t>(rows) * static_cast<std::size_t>(t.width);
    };
    if (width != canvas_.width || height != canvas_.height) {
        canvas_ = {width, height};
        plan_ = plan_scaling(width, height, 0, 0);
        picture_.assign(pixels(t.height), 0);
        // Drawn at the target's own size, so that the last step, smooth or not, is the plan's too.
        if (!picture_.empty()) drawer_.plan(plan_, {t.width, t.height}, kImageDataColours);
        whole = true;
    }
    Drawn drawn{t.x, t.y, t.width, t.height, reinterpret_cast<const std::uint8_t*>(picture_.data()),
                0,   0,   whole};
    if (picture_.empty()) return drawn;
    if (whole) {
        drawer_.draw(shown_, picture_.data(), t.width * 4);
        drawn.rows = t.height;
    } else {
        const auto runs = drawer_.draw_changed(shown_, drawn_, picture_.data(), t.width * 4);
        if (runs.empty()) return drawn;
        drawn.first_row = runs.front().first;
        drawn.rows = runs.back().first + runs.back().count - drawn.first_row;
    }
    drawn_ = shown_;
    return drawn;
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

// The picture of `canvas` (the handle its opening gave the page) for a canvas of width x height
// device pixels, `whole` when the canvas was cleared: left, top, width and height of the picture
// on the canvas, where its RGBA bytes are, the first of its rows that are new, how many, and 1
// when the whole canvas is to be painted again (the bands beside the picture too).
EMSCRIPTEN_KEEPALIVE const int* zize_draw_picture(void* canvas, int width, int height, int whole) {
    static int out[8];
    const platform::Canvas::Drawn d = static_cast<platform::Canvas*>(canvas)->draw(width, height, whole != 0);
    out[0] = d.x;
    out[1] = d.y;
    out[2] = d.width;
    out[3] = d.height;
    out[4] = static_cast<int>(reinterpret_cast<std::uintptr_t>(d.rgba));
    out[5] = d.first_row;
    out[6] = d.rows;
    out[7] = d.whole ? 1 : 0;
    return out;
}

// The lines of text on the picture on screen, each ended by a line feed, for the page to give a
// screen reader.
EMSCRIPTEN_KEEPALIVE const char* zize_page_text() {
    static std::string text;
    text.clear();
    for (const std::string& line : platform::page_text(platform::graphics().visual()))
        text += line + '\n';
    return text.c_str();
}

// Print Screen, or the page's button: the visual page as zize-NNN.png, at the size for sharing in
// square pixels when `shared` (the page's default), else at the page's own size.
EMSCRIPTEN_KEEPALIVE void zize_save_picture(int shared) {
    if (platform::open_screen_now() == nullptr) return;
    const platform::Saved saved =
        shared ? platform::save_screenshot(platform::graphics().visual(), ".", platform::kSharedWidth,
                                           platform::kSharedHeight)
               : platform::save_screenshot(platform::graphics().visual(), ".");
    if (!saved.ok()) platform::console_message(saved.error);
}

} // extern "C"
