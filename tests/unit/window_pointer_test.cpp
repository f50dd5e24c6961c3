// SPDX-License-Identifier: GPL-2.0-or-later
// Window pixels to page points: through the picture's 4:3 place, the black bars taken to its edges.
#include "sdl/window_pointer.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    double x, y;
    int width, height;
    double page_x, page_y;
};

TEST(WindowPointer, PagePointsThroughThePicturesPlaceAndTheBarsToItsEdges) {
    const PointCase cases[] = {
        // 640 x 480: one window column a page column, 480 rows for 350.
        {0, 0, 640, 480, 0, 0},
        {320, 240, 640, 480, 320, 175},
        {640, 480, 640, 480, 640, 350},
        // 1000 x 600: the picture is 800 x 600 from x = 100; the bars either side.
        {100, 300, 1000, 600, 0, 175},
        {500, 300, 1000, 600, 320, 175},
        {50, 60, 1000, 600, 0, 35},
        {990, 600, 1000, 600, 640, 350},
        // 700 x 900: 700 x 525 from y = 187; the bars above and below.
        {350, 10, 700, 900, 320, 0},
        {350, 187 + 262.5, 700, 900, 320, 175},
        {0, 899, 700, 900, 0, 350},
        // No window at all.
        {5, 5, 0, 0, 0, 0},
    };
    for (const PointCase& c : cases) {
        const platform::PagePoint at = platform::page_point(c.x, c.y, c.width, c.height);
        EXPECT_DOUBLE_EQ(at.x, c.page_x) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(at.y, c.page_y) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
    }
}

} // namespace
