// SPDX-License-Identifier: GPL-2.0-or-later
// The page's canvas, which shows the visual page in place of the text screen while the program is
// in graphics mode. The page itself (page/zize-page.js) places it, enlarges the picture as the
// scaling plan says and feeds the keys typed on it into the key queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_device.h"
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

  private:
    explicit Canvas(const GraphicsDevice& device) : device_(device) {}

    const GraphicsDevice& device_;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
};

// The page's pixels as RGBA bytes, as the browser's image data holds them.
void page_to_rgba(const Page& page, std::vector<std::uint8_t>& out);

} // namespace platform
