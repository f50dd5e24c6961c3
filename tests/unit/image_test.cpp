// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "graphics/raster.h"
#include "pixel_rule.h"

namespace platform {
namespace {

// Exercises the saved-image format on whole pages of 16 colours: image_size gives the buffer
// length, get_image captures a rectangle with inclusive corners, and put_image draws it back
// through a clip. A buffer holds width - 1 and height - 1 as low-byte-first words, then four plane
// rows for each pixel row, with the leftmost pixel in the high bit, and ends with two spare bytes.
// The tests go from exact bytes to sizes, then to round trips, clipping and a drawn box. Pages
// filled from fixed seeds supply the data, and expected pixels are computed from the source and
// target pages.
constexpr std::uint8_t kUnwritten = 0xEE;

// The same seed gives the same page on each run, so a failing pixel can be reproduced. The
// remainder keeps colours within 0..15, the four bits that the planes hold.
std::unique_ptr<Page> random_page(unsigned seed) {
    auto page = std::make_unique<Page>();
    std::mt19937 rng(seed);
    for (auto& p : page->pixels)
        p = static_cast<std::uint8_t>(rng() % 16);
    return page;
}

TEST(ImageFormat, ExactBytesOfASmallPattern) {
    // Ten pixels wide, so each plane row takes two bytes and the second has six padding bits.
    auto page = std::make_unique<Page>();
    // Column x gets colour x, so plane p holds bit p of the column number. In plane 0 the odd
    // columns 1, 3, 5 and 7 make 0x55, and column 9 makes 0x40 in the second byte.
    for (int x = 0; x < 10; ++x)
        page->set(3 + x, 5, static_cast<std::uint8_t>(x)); // colours 0..9
    // Colour 15 sets the first column in all four planes; colour 10 is binary 1010, so the last
    // column appears in planes 1 and 3 only.
    page->set(3, 6, 15);
    page->set(12, 6, 10);
    // Colour 15 sets a bit in each plane, so a capture one column too wide would show as 0x20 in
    // the padding of row 0 or 1.
    page->set(13, 6, 15); // just right of the rectangle
    page->set(2, 5, 15);  // just left of it

    // Four header bytes, 2 rows of 4 planes of 2 bytes, and 2 spare bytes: 4 + 16 + 2 = 22.
    ASSERT_EQ(image_size(3, 5, 12, 6), 22u);
    std::vector<std::uint8_t> buffer(22, kUnwritten);
    get_image(*page, 3, 5, 12, 6, buffer.data());
    const std::vector<std::uint8_t> expected = {
        0x09,       0x00,       0x01, 0x00, // width - 1, height - 1
        0x55,       0x40,                   // row 0, plane 0: colours 1 3 5 7 9
        0x33,       0x00,                   // plane 1: 2 3 6 7
        0x0F,       0x00,                   // plane 2: 4 5 6 7
        0x00,       0xC0,                   // plane 3: 8 9
        0x80,       0x00,                   // row 1, plane 0: 15 at x 0
        0x80,       0x40,                   // plane 1: 15, and 10 at x 9
        0x80,       0x00,                   // plane 2: 15
        0x80,       0x40,                   // plane 3: 15 and 10
        kUnwritten, kUnwritten,             // the two spare bytes are not written
    };
    EXPECT_EQ(buffer, expected);
}

TEST(ImageFormat, SizesAndHeaders) {
    struct Case {
        int left, top, right, bottom;
        std::size_t size;
    };
    // Widths 8 and 9 straddle the step where a plane row grows by a byte: 4 + 4 * 1 + 2 = 10
    // against 4 + 4 * 2 + 2 = 14.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 10},         // 1 x 1: one byte per plane row
        {0, 0, 7, 0, 10},         // 8 x 1
        {0, 0, 8, 0, 14},         // 9 x 1: a second byte per plane row
        {5, 5, 20, 6, 22},        // 16 x 2
        {99, 99, 251, 196, 7846}, // the help box: 4 + 98 * 4 * 20 + 2
        {0, 0, 639, 349, 4 + 350 * 4 * 80 + 2},
    };
    const auto page = random_page(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(image_size(c.left, c.top, c.right, c.bottom), c.size);
        // Captured into buffers prefilled two ways: the bytes written agree, the rest keep
        // their filling. All but the two spare bytes are written, and nothing beyond.
        std::vector<std::uint8_t> first(c.size + 8, 0x00);
        std::vector<std::uint8_t> second(c.size + 8, 0xFF);
        get_image(*page, c.left, c.top, c.right, c.bottom, first.data());
        get_image(*page, c.left, c.top, c.right, c.bottom, second.data());
        // A byte that get_image skipped would still be 0x00 in one buffer and 0xFF in the other,
        // so equality shows that it was written.
        for (std::size_t i = 0; i < c.size - 2; ++i)
            ASSERT_EQ(first[i], second[i]) << i;
        for (std::size_t i = c.size - 2; i < first.size(); ++i) {
            ASSERT_EQ(first[i], 0x00) << i;
            ASSERT_EQ(second[i], 0xFF) << i;
        }
        // The shift binds tighter than the OR, and the bytes are promoted to int first. For the
        // full page, 0x7F and 0x02 give 639.
        EXPECT_EQ(first[0] | first[1] << 8, c.right - c.left);
        EXPECT_EQ(first[2] | first[3] << 8, c.bottom - c.top);
    }
}

TEST(ImageFormat, HelpBoxRectangleWritesItsPlaneRows) {
    const auto page = random_page(2);
    std::vector<std::uint8_t> buffer(7846 + 4, kUnwritten);
    get_image(*page, 99, 99, 251, 196, buffer.data());
    EXPECT_EQ(buffer[0] | buffer[1] << 8, 152);
    EXPECT_EQ(buffer[2] | buffer[3] << 8, 97);
    // Row 97, plane 3, last byte: pixel 152 (x 251) sits in its high bit, the rest is padding.
    const std::size_t last = 4 + 97 * 80 + 3 * 20 + 19;
    EXPECT_EQ(last, 7843u);
    // Plane 3 carries the colour bit worth 8. Pixel 152 is 19 * 8 + 0, hence byte 19 and mask
    // 0x80; comparing the whole byte also requires the seven padding bits to be zero.
    EXPECT_EQ(buffer[last], (page->get(251, 196) & 8) ? 0x80 : 0x00);
    // Indices 7844 and 7845 are the spare bytes; the four after them guard against writing past
    // the image.
    for (std::size_t i = 7844; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kUnwritten) << i;
}

TEST(ImageFormat, RoundTripToAnotherPlace) {
    struct Case {
        int left, top, right, bottom, to_left, to_top;
    };
    // Each target lies wholly on the page, so nothing is clipped here. The 8 by 8 case moves from
    // x 10 to x 300, which is not a multiple of 8, and the single pixel lands in the bottom right
    // corner.
    const std::vector<Case> cases = {
        {99, 99, 251, 196, 99, 99}, {0, 0, 0, 0, 639, 349}, {10, 20, 17, 27, 300, 5},
        {10, 20, 18, 20, 0, 0},     {0, 0, 639, 349, 0, 0}, {600, 300, 639, 349, 3, 7},
    };
    const auto source = random_page(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " to " << c.to_left << "," << c.to_top);
        std::vector<std::uint8_t> buffer(image_size(c.left, c.top, c.right, c.bottom));
        get_image(*source, c.left, c.top, c.right, c.bottom, buffer.data());
        // The untouched copy tells what pixels outside the pasted rectangle must still hold.
        const auto before = random_page(4);
        auto target = std::make_unique<Page>(*before);
        put_image(*target, kWholePage, c.to_left, c.to_top, buffer.data());
        const int width = c.right - c.left + 1;
        const int height = c.bottom - c.top + 1;
        for (int y = 0; y < kPageHeight; ++y) {
            for (int x = 0; x < kPageWidth; ++x) {
                const int dx = x - c.to_left;
                const int dy = y - c.to_top;
                const bool covered = dx >= 0 && dx < width && dy >= 0 && dy < height;
                const std::uint8_t want = covered ? source->get(c.left + dx, c.top + dy) : before->get(x, y);
                ASSERT_EQ(target->get(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(ImageFormat, PutIsClipped) {
    struct Case {
        const char* name;
        Rect clip;
        int left, top;
    };
    const Rect viewport{0, 0, 630, 349};
    // The image is 153 by 98. At left 560 only columns 560..630 survive; at (-50, -40) drawing
    // starts with image pixel (50, 40); the one-pixel clip shows image pixel (50, 50), which came
    // from (149, 149).
    const std::vector<Case> cases = {
        {"past the viewport's right edge", viewport, 560, 100},
        {"over the bottom right corner", viewport, 600, 300},
        {"off the top left", viewport, -50, -40},
        {"inside a small clip", {120, 130, 140, 135}, 99, 99},
        {"one-pixel clip", {200, 150, 200, 150}, 150, 100},
        {"wholly outside", viewport, 631, 0},
        {"far away", viewport, INT_MIN, INT_MAX},
    };
    const auto source = random_page(5);
    std::vector<std::uint8_t> buffer(image_size(99, 99, 251, 196));
    get_image(*source, 99, 99, 251, 196, buffer.data());
    for (const Case& c : cases) {
        const auto before = random_page(6);
        auto target = std::make_unique<Page>(*before);
        put_image(*target, c.clip, c.left, c.top, buffer.data());
        for (int y = 0; y < kPageHeight; ++y) {
            for (int x = 0; x < kPageWidth; ++x) {
                // Widened before subtracting because x - INT_MIN does not fit in an int. The casts
                // back to int below run only for covered pixels, where dx is under 153 and dy
                // under 98.
                const long long dx = static_cast<long long>(x) - c.left;
                const long long dy = static_cast<long long>(y) - c.top;
                const bool covered = c.clip.contains(x, y) && dx >= 0 && dx < 153 && dy >= 0 && dy < 98;
                const std::uint8_t want =
                    covered ? source->get(99 + static_cast<int>(dx), 99 + static_cast<int>(dy))
                            : before->get(x, y);
                ASSERT_EQ(target->get(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageFormat, PastedHelpBoxBlackensItsCorners) {
    // The box is captured from a black page: the corners the frame leaves out come back black
    // wherever it is pasted.
    const Rect viewport{0, 0, 630, 349};
    auto box = std::make_unique<Page>();
    draw_thick_line(*box, viewport, 100, 100, 250, 100, 14);
    draw_thick_line(*box, viewport, 250, 100, 250, 195, 14);
    draw_thick_line(*box, viewport, 250, 195, 100, 195, 14);
    draw_thick_line(*box, viewport, 100, 195, 100, 100, 14);
    // The four lines must form a closed outline before this fill; through a gap it would spread to
    // the corners that are expected to stay black.
    flood_fill(*box, viewport, 110, 110, 14, 6);
    std::vector<std::uint8_t> menu(image_size(99, 99, 251, 196));
    get_image(*box, 99, 99, 251, 196, menu.data());

    auto view = std::make_unique<Page>();
    // A nonzero background makes the paste visible: black corners can only come from colour 0
    // being copied like the other colours, not treated as transparent.
    view->pixels.fill(3);
    put_image(*view, viewport, 99, 99, menu.data());
    ASSERT_TRUE(
        test_support::every_pixel(*view, {99, 99, 251, 196}, [&](int x, int y) { return box->get(x, y); }));
    EXPECT_EQ(view->get(99, 99), 0);
    EXPECT_EQ(view->get(251, 196), 0);
    // One pixel left and one pixel right of the pasted rectangle, the background must survive.
    EXPECT_EQ(view->get(98, 99), 3);
    EXPECT_EQ(view->get(252, 196), 3);
}

} // namespace
} // namespace platform
