// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/graphics_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pixel_rule.h"

namespace platform {
namespace {

// Clearing the viewport blackens exactly its pixels on the active page; the rest of that page
// and the whole other page keep what they had.
TEST(GraphicsDeviceClear, ExactlyTheViewportOfTheActivePage) {
    const Rect viewports[] = {
        {0, 0, 639, 349},     // the whole page
        {0, 0, 630, 349},     // the program's
        {100, 100, 107, 101}, // a small one inside
        {0, 5, 630, 5},       // a single row
        {0, 0, 0, 349},       // a single column
        {632, 340, 639, 349}, // the bottom right corner
    };
    auto device = std::make_unique<GraphicsDevice>();
    device->enter_mode();
    for (const Rect& v : viewports) {
        for (int page = 0; page < 2; ++page)
            for (int y = 0; y < kPageHeight; ++y)
                for (int x = 0; x < kPageWidth; ++x)
                    device->page(page).set(x, y, static_cast<std::uint8_t>(1 + (x * 7 + y * 13 + page) % 15));
        const Page before = device->page(1);
        const Page other = device->page(0);
        device->set_active_page(1);
        device->set_viewport(v.left, v.top, v.right, v.bottom, true);
        device->clear_viewport();

        const std::string where = "viewport (" + std::to_string(v.left) + "," + std::to_string(v.top) +
                                  ")-(" + std::to_string(v.right) + "," + std::to_string(v.bottom) + ")";
        EXPECT_TRUE(test_support::every_pixel(device->page(1), Rect{}, [&](int x, int y) {
            return v.contains(x, y) ? 0 : before.get(x, y);
        })) << where;
        EXPECT_TRUE(device->page(0).pixels == other.pixels) << where << ": the other page changed";
    }
}

} // namespace
} // namespace platform
