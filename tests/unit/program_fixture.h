// SPDX-License-Identifier: GPL-2.0-or-later
// The program's modules on in-memory pages: graphics mode entered without a window.
#pragma once

#include <gtest/gtest.h>

#include "display.h"
#include "graphics/graphics_device.h"
#include "host.h"
#include "in_memory.h"
#include "pixel_rule.h"
#include "view.h"

using test_support::same_pixels;

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { enter_graphics_in_memory(); }

    static platform::GraphicsDevice& device() { return platform::graphics(); }
    static const platform::Page& page(int index) { return device().page(index); }

    // The pixels of columns 631-639, where the program never draws, are all black.
    static ::testing::AssertionResult right_margin_black(const platform::Page& p) {
        return test_support::every_pixel(p, {631, 0, platform::kPageWidth - 1, platform::kPageHeight - 1},
                                         [](int, int) { return 0; });
    }
};
