// SPDX-License-Identifier: GPL-2.0-or-later
// A display page of the 640 x 350, 16-colour mode: one colour index (0-15) per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 350;

struct Page {
    std::array<std::uint8_t, kPageWidth * kPageHeight> pixels{};

    std::uint8_t get(int x, int y) const { return pixels[static_cast<std::size_t>(y * kPageWidth + x)]; }
    void set(int x, int y, std::uint8_t colour) {
        pixels[static_cast<std::size_t>(y * kPageWidth + x)] = colour;
    }
};

// A rectangle of page pixels, edges inclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = kPageWidth - 1;
    int bottom = kPageHeight - 1;

    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool empty() const { return left > right || top > bottom; }
};

inline constexpr Rect kWholePage{};

} // namespace platform
