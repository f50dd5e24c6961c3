// The program's modules on in-memory pages: graphics mode entered without a window.
#pragma once

#include <gtest/gtest.h>

#include "display.h"
#include "graphics_device.h"
#include "host.h"
#include "view.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::use_headless_graphics();
        Initialize();
        help_on = 0;
    }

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
