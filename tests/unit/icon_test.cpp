// SPDX-License-Identifier: GPL-2.0-or-later
// The icon drawn from a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "graphics/palette.h"
#include "present/icon.h"

namespace platform {
namespace {

// The icon pixels of each colour, as (x, y) pairs.
std::set<std::pair<int, int>> pixels_of(const std::vector<std::uint32_t>& icon, int size,
                                        std::uint32_t colour) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (icon[static_cast<std::size_t>(y * size + x)] == colour) found.insert({x, y});
    return found;
}

TEST(Icon, ABlankPageGivesNone) {
    EXPECT_TRUE(draw_icon(Page{}, 64).empty());
}

TEST(Icon, ThePictureFillsItAtTheScreensPixelShapeWithThinLinesKept) {
    // A rectangle outline 140 pixels wide and 102 tall, square on the 4:3 screen, and a one-pixel
    // diagonal inside it, far thinner than an icon pixel.
    Page page;
    for (int x = 200; x < 340; ++x) {
        page.set(x, 100, 15);
        page.set(x, 201, 15);
    }
    for (int y = 100; y <= 201; ++y) {
        page.set(200, y, 15);
        page.set(339, y, 15);
    }
    for (int i = 10; i < 90; ++i)
        page.set(210 + i, 110 + i, 12);
    const std::vector<std::uint32_t> icon = draw_icon(page, 64);
    ASSERT_EQ(icon.size(), 64u * 64u);

    const auto white = pixels_of(icon, 64, kEgaPalette[15]);
    const auto red = pixels_of(icon, 64, kEgaPalette[12]);
    const auto black = pixels_of(icon, 64, kEgaPalette[0]);
    EXPECT_EQ(white.size() + red.size() + black.size(), icon.size()) << "only the page's colours, on black";
    const auto [left, right] = std::minmax_element(white.begin(), white.end());
    int top = 64, bottom = -1;
    for (const auto& [x, y] : white) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const int across = right->first - left->first + 1;
    const int down = bottom - top + 1;
    EXPECT_GE(across, 56) << "the picture fills the icon";
    EXPECT_LE(std::abs(across - down), 2) << "square on the screen, square in the icon";
    EXPECT_NEAR(left->first + across / 2.0, 32, 1.5);
    EXPECT_NEAR(top + down / 2.0, 32, 1.5);

    // The diagonal shows unbroken: a red pixel in every column it crosses.
    std::set<int> columns;
    for (const auto& [x, y] : red)
        columns.insert(x);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(static_cast<int>(columns.size()), *columns.rbegin() - *columns.begin() + 1);
    EXPECT_GE(columns.size(), 25u);
}

} // namespace
} // namespace platform
