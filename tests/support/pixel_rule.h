// SPDX-License-Identifier: GPL-2.0-or-later
// A check that every pixel of a rectangle of a page has the colour a rule gives it; on a failure,
// says where the first that has not is and how many there are.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/page.h"

namespace test_support {

// `want(x, y)` is the colour the pixel at (x, y) must have.
template <typename Want>
::testing::AssertionResult every_pixel(const platform::Page& page, const platform::Rect& area, Want want) {
    int differ = 0;
    int first_x = 0;
    int first_y = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (page.get(x, y) != static_cast<std::uint8_t>(want(x, y)) && differ++ == 0) {
                first_x = x;
                first_y = y;
            }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differ << " pixels differ, the first at (" << first_x << ", " << first_y
           << "): " << int{page.get(first_x, first_y)} << " instead of "
           << int{static_cast<std::uint8_t>(want(first_x, first_y))};
}

// The two pages are the same, pixel for pixel.
inline ::testing::AssertionResult same_pixels(const platform::Page& got, const platform::Page& want) {
    if (got.pixels == want.pixels) return ::testing::AssertionSuccess();
    return every_pixel(got, platform::Rect{}, [&](int x, int y) { return want.get(x, y); });
}

} // namespace test_support
