// SPDX-License-Identifier: GPL-2.0-or-later
// The page's canvas, which shows the visual page in place of the text screen while the program is
// in graphics mode. The page itself (page/zize-page.js) sizes it to the device pixels it covers,
// asks for the picture once per frame of the browser and puts it there as it is, and feeds the
// keys typed on it into the key queue. The picture is drawn here as the window draws it on the CPU
// (the scaling plan), so no browser's own image scaling touches a pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_device.h"
#include "input/pointer.h"
#include "present/scaling.h"
#include "screen.h"

namespace platform {

class Canvas final : public Screen {
  public:
    // Shows the canvas, or returns nullptr with the reason when the page has none.
    static std::unique_ptr<Canvas> open(const GraphicsDevice& device, std::string& reason);
    // Puts the text screen back in the canvas's place.
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The browser shows nothing before the program waits, so only `now` puts a frame on screen.
    void refresh(bool now) override;
    // The page's keys reach the key queue directly; a wait only gives the browser its turn.
    void wait(int timeout_ms, std::vector<std::uint8_t>& codes) override;
    void wake() override;
    bool has_keyboard() const override { return true; }

    // The picture for a canvas of width x height device pixels, RGBA bytes as the browser's image
    // data holds them: where it goes, and which of its rows are new since the last call (all of
    // them after a change of size, or when `whole`, the canvas having been cleared).
    struct Drawn {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        const std::uint8_t* rgba = nullptr;
        int first_row = 0;
        int rows = 0;
        bool whole = false;
    };
    Drawn draw(int width, int height, bool whole);

    // The mouse and the fingers on the picture, whose gestures are key presses.
    PointerGestures& pointer() { return pointer_; }

  private:
    explicit Canvas(const GraphicsDevice& device) : device_(device) {}

    const GraphicsDevice& device_;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    // The visual page as the program last showed it, and the page the picture was drawn from.
    Page shown_;
    Page drawn_;
    Size canvas_{-1, -1};
    ScalePlan plan_;
    PictureDrawer drawer_;
    std::vector<std::uint32_t> picture_;
    PointerGestures pointer_;
};

// The page's pixels as RGBA bytes, as the browser's image data holds them.
void page_to_rgba(const Page& page, std::vector<std::uint8_t>& out);

} // namespace platform
