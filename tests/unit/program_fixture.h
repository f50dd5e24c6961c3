// SPDX-License-Identifier: GPL-2.0-or-later
// The program's modules on in-memory pages: graphics mode entered without a window.
#pragma once

#include <gtest/gtest.h>

#include "display.h"
#include "graphics/graphics_device.h"
#include "host.h"
#include "in_memory.h"
#include "view.h"

// Two pages compared pixel for pixel; on a difference, says where the first one is and how many there are.
inline ::testing::AssertionResult same_pixels(const platform::Page& got, const platform::Page& want) {
    int differ = 0;
    int first = -1;
    for (std::size_t n = 0; n < got.pixels.size(); ++n)
        if (got.pixels[n] != want.pixels[n]) {
            if (first < 0) first = static_cast<int>(n);
            ++differ;
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    const int x = first % platform::kPageWidth;
    const int y = first / platform::kPageWidth;
    return ::testing::AssertionFailure()
           << differ << " pixels differ, the first at (" << x << ", " << y << "): " << int(got.get(x, y))
           << " instead of " << int(want.get(x, y));
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { enter_graphics_in_memory(); }

    static platform::GraphicsDevice& device() { return platform::graphics(); }
    static const platform::Page& page(int index) { return device().page(index); }

    // The pixels of columns 631-639, where the program never draws, are all black.
    static bool right_margin_black(const platform::Page& p) {
        for (int y = 0; y < platform::kPageHeight; ++y)
            for (int x = 631; x < platform::kPageWidth; ++x)
                if (p.get(x, y) != 0) return false;
        return true;
    }
};
