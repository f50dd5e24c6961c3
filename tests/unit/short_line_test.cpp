// lineto draws most lines of a picture inline, by a shortcut; the shortcut must leave exactly what
// the general way leaves, in every state of the device. Two devices are driven side by side, one
// through the shortcut (as lineto does) and one through the general way only, and compared.
#include "graphics_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "program_fixture.h"

namespace platform {
namespace {

struct Twins {
    std::unique_ptr<GraphicsDevice> fast = std::make_unique<GraphicsDevice>();
    std::unique_ptr<GraphicsDevice> plain = std::make_unique<GraphicsDevice>();
    int shortcuts = 0;
    int declined = 0;

    Twins() {
        fast->enter_mode();
        plain->enter_mode();
    }

    template <typename Change> void both(Change change) {
        change(*fast);
        change(*plain);
    }

    void line_to(int x, int y) {
        if (fast->short_line_to(x, y)) {
            ++shortcuts;
        } else {
            ++declined;
            fast->line_to(x, y);
        }
        plain->line_to(x, y);
    }

    ::testing::AssertionResult same() const {
        if (fast->current_x() != plain->current_x() || fast->current_y() != plain->current_y())
            return ::testing::AssertionFailure()
                   << "the pen is at (" << fast->current_x() << ", " << fast->current_y() << "), not ("
                   << plain->current_x() << ", " << plain->current_y() << ")";
        if (fast->visual_generation() != plain->visual_generation())
            return ::testing::AssertionFailure() << "a change of the page on screen went uncounted";
        for (int p = 0; p < 2; ++p) {
            if (fast->page(p).pixels == plain->page(p).pixels) continue;
            const auto result = same_pixels(fast->page(p), plain->page(p));
            if (!result) return ::testing::AssertionFailure() << "page " << p << ": " << result.message();
        }
        return ::testing::AssertionSuccess();
    }
};

// Every end within three pixels of starts on, just inside and just outside each edge and corner
// of the viewport: the lines the shortcut takes and the ones it must leave to the general way.
TEST(ShortLines, DrawWhatTheGeneralLineDrawsNearEveryEdge) {
    const Rect viewports[] = {{0, 0, 630, 349}, {100, 50, 140, 80}, {0, 0, 639, 349}, {5, 5, 6, 6}};
    for (const Rect& v : viewports) {
        Twins twins;
        twins.both([&](GraphicsDevice& d) {
            d.set_active_page(1);
            d.set_viewport(v.left, v.top, v.right, v.bottom, true);
        });
        const int w = v.right - v.left;
        const int h = v.bottom - v.top;
        const int xs[] = {-1, 0, 1, w / 2, w - 1, w, w + 1};
        const int ys[] = {-1, 0, 1, h / 2, h - 1, h, h + 1};
        int colour = 1;
        for (const int x0 : xs)
            for (const int y0 : ys)
                for (int dx = -3; dx <= 3; ++dx)
                    for (int dy = -3; dy <= 3; ++dy) {
                        colour = colour % 15 + 1;
                        twins.both([&](GraphicsDevice& d) {
                            d.set_colour(colour);
                            d.move_to(x0, y0);
                        });
                        twins.line_to(x0 + dx, y0 + dy);
                        ASSERT_TRUE(twins.same()) << "viewport " << v.left << "," << v.top << "-" << v.right
                                                  << "," << v.bottom << ": line (" << x0 << ", " << y0
                                                  << ") to (" << x0 + dx << ", " << y0 + dy << ")";
                    }
        EXPECT_GT(twins.shortcuts, 0);
        EXPECT_GT(twins.declined, 0);
    }
}

// Walks of short and long steps, moves, colours and every change of state that decides which
// way a line may take: pages, the page on screen, thick lines, clipping, viewports, clearing.
TEST(ShortLines, DrawWhatTheGeneralLineDrawsInEveryState) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        Twins twins;
        twins.both([](GraphicsDevice& d) {
            d.set_active_page(1);
            d.set_viewport(0, 0, 630, 349, true);
        });
        int x = 300;
        int y = 55;
        for (int step = 0; step < 20000; ++step) {
            const int what = pick(0, 99);
            if (what < 70) {
                x += pick(-2, 2);
                y += pick(-2, 2);
                twins.line_to(x, y);
            } else if (what < 78) {
                x += pick(-700, 700);
                y += pick(-400, 400);
                twins.line_to(x, y);
            } else if (what < 84) {
                x = pick(-5, 645);
                y = pick(-5, 355);
                twins.both([&](GraphicsDevice& d) { d.move_to(x, y); });
            } else if (what < 88) {
                const int colour = pick(0, 15);
                twins.both([&](GraphicsDevice& d) { d.set_colour(colour); });
            } else if (what < 91) {
                const int page = pick(0, 1);
                twins.both([&](GraphicsDevice& d) { d.set_active_page(page); });
            } else if (what < 94) {
                const int page = pick(0, 1);
                twins.both([&](GraphicsDevice& d) { d.set_visual_page(page); });
            } else if (what < 96) {
                const int thickness = pick(0, 1) == 0 ? 1 : 3;
                twins.both([&](GraphicsDevice& d) { d.set_line_style(0, 0xFFFF, thickness); });
            } else if (what < 98) {
                const int left = pick(0, 300);
                const int top = pick(0, 150);
                const int right = pick(left, 639);
                const int bottom = pick(top, 349);
                const bool clip = pick(0, 3) != 0;
                twins.both([&](GraphicsDevice& d) { d.set_viewport(left, top, right, bottom, clip); });
                x = y = 0;
            } else {
                twins.both([](GraphicsDevice& d) { d.clear_viewport(); });
                x = y = 0;
            }
            // The pages only every so often: a difference stays until something clears it.
            if (step % 64 == 0 || what >= 96) {
                ASSERT_TRUE(twins.same()) << "after step " << step;
            } else {
                ASSERT_EQ(twins.fast->current_x(), twins.plain->current_x()) << "after step " << step;
                ASSERT_EQ(twins.fast->current_y(), twins.plain->current_y()) << "after step " << step;
            }
        }
        ASSERT_TRUE(twins.same());
        EXPECT_GT(twins.shortcuts, 1000);
    }
}

// Out of graphics mode every line goes the full way, where the missing mode is reported.
TEST(ShortLines, NoneOutOfGraphicsMode) {
    auto device = std::make_unique<GraphicsDevice>();
    EXPECT_FALSE(device->short_line_to(1, 1)) << "before the mode is entered";
    device->enter_mode();
    device->set_active_page(1);
    device->move_to(10, 10);
    ASSERT_TRUE(device->short_line_to(11, 10));
    device->leave_mode();
    const Page before = device->page(1);
    EXPECT_FALSE(device->short_line_to(12, 10)) << "after the mode is left";
    EXPECT_FALSE(device->short_line_to(-5, -5)) << "after the mode is left, a hidden line";
    EXPECT_TRUE(device->page(1).pixels == before.pixels);
    EXPECT_EQ(device->current_x(), 11);
}

} // namespace
} // namespace platform
