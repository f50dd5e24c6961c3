// SPDX-License-Identifier: GPL-2.0-or-later
// Rows and columns, which the renderer writes without the general stepping, straight from one end
// to the other within the clip.
#include "graphics/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

constexpr std::uint8_t kSentinel = 0xA5;
constexpr std::uint8_t kInk = 12;

// Every length from a point to beyond the long-run threshold, starting before, on and inside each
// edge of the clip, in both directions.
TEST(RasterRowsAndColumns, LightExactlyTheirPixelsInsideTheClip) {
    const Rect clip{20, 10, 90, 70};
    const Rect whole{0, 0, kPageWidth - 1, kPageHeight - 1};
    auto page = std::make_unique<Page>();
    page->pixels.fill(kSentinel);
    const auto blank = std::make_unique<Page>(*page);
    for (const bool column : {false, true})
        for (const Rect& c : {clip, whole})
            for (int length = 0; length <= 40; ++length)
                for (int start = -3; start <= 100; start += (start < 25 || start > 60) ? 1 : 7)
                    for (const int dir : {1, -1}) {
                        const int a = start;
                        const int b = start + dir * length;
                        const int across = column ? 50 : 40;
                        if (column)
                            draw_line(*page, c, across, a, across, b, kInk);
                        else
                            draw_line(*page, c, a, across, b, across, kInk);
                        for (int v = std::min(a, b); v <= std::max(a, b); ++v) {
                            const int x = column ? across : v;
                            const int y = column ? v : across;
                            if (!c.contains(x, y)) continue;
                            ASSERT_EQ(page->get(x, y), kInk)
                                << (column ? "column" : "row") << " from " << a << " to " << b << ": pixel ("
                                << x << ", " << y << ") not drawn";
                            page->set(x, y, kSentinel);
                        }
                        ASSERT_TRUE(page->pixels == blank->pixels)
                            << (column ? "column" : "row") << " from " << a << " to " << b << " at " << across
                            << ": a pixel outside the line or the clip was drawn";
                    }
}

} // namespace
} // namespace platform
