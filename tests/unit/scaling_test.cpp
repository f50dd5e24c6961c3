// SPDX-License-Identifier: GPL-2.0-or-later
// The scaling plan without a window: where the 4:3 picture goes and how it is scaled, the picture
// drawn on the CPU, and the window's first size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/palette.h"
#include "present/scaling.h"

namespace platform {
namespace {

struct PlanCase {
    int width, height;
    Placement target;
    int factor_x, factor_y;
};

TEST(ScalePlan, PlacesThePictureAndPicksTheFactors) {
    const PlanCase cases[] = {
        // Whole steps across are taken as they are; down, 350 rows never fill 480 or 960 in whole steps.
        {640, 480, {0, 0, 640, 480}, 1, 5},
        {1280, 960, {0, 0, 1280, 960}, 2, 3},
        {1281, 961, {0, 0, 1281, 960}, 3, 3},
        {1920, 1080, {240, 0, 1440, 1080}, 3, 4}, // a wide screen: bars left and right
        {1290, 1500, {0, 266, 1290, 967}, 3, 3},  // a tall window: bars above and below
        {3840, 2160, {480, 0, 2880, 2160}, 5, 7}, // 4K
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ScalePlan plan = plan_scaling(c.width, c.height, 16384, 16384);
        EXPECT_TRUE(plan.smooth);
        EXPECT_EQ(plan.target.x, c.target.x);
        EXPECT_EQ(plan.target.y, c.target.y);
        EXPECT_EQ(plan.target.width, c.target.width);
        EXPECT_EQ(plan.target.height, c.target.height);
        EXPECT_EQ(plan.factor_x, c.factor_x);
        EXPECT_EQ(plan.factor_y, c.factor_y);
    }
}

// A nearest-neighbour step as a software renderer takes it: 16.16 fixed point, starting half a
// step in. Its rounding drifts by up to a few thousandths of a texel over a row.
void expect_fixed_point_nearest_reads_centres(int target, int page, int factor) {
    const std::uint32_t step =
        (static_cast<std::uint32_t>(page * factor) << 16) / static_cast<std::uint32_t>(target);
    for (int p = 0; p < page; ++p) {
        const long window = (2L * p + 1) * target / (2L * page);
        const std::uint64_t at = step / 2 + static_cast<std::uint64_t>(window) * step;
        ASSERT_EQ(static_cast<int>(at >> 16) / factor, p)
            << "pixel " << p << " of " << page << " onto " << target;
    }
}

TEST(ScalePlan, JustAboveThePagesSizeTheLastStepTakesTheNearestTexel) {
    // Only a factor far past the limit would keep linear samples unmixed here.
    int nearest = 0;
    for (int width = 641; width < 800; ++width) {
        const ScalePlan plan = plan_scaling(width, width * 3 / 4 + 1, 16384, 16384);
        if (plan.smooth) continue;
        ++nearest;
        // Straight from the page, such a step misses pixels at 641 wide; from a larger picture it does not.
        ASSERT_GE(plan.factor_x, 2);
        expect_fixed_point_nearest_reads_centres(plan.target.width, kPageWidth, plan.factor_x);
        expect_fixed_point_nearest_reads_centres(plan.target.height, kPageHeight, plan.factor_y);
    }
    EXPECT_GT(nearest, 10);
    EXPECT_FALSE(plan_scaling(641, 481, 16384, 16384).smooth);

    // A small texture limit rules out the factors a 4K screen needs.
    const ScalePlan limited = plan_scaling(3840, 2160, 2048, 2048);
    EXPECT_FALSE(limited.smooth);
    EXPECT_EQ(limited.target.width, 2880);
    EXPECT_EQ(limited.factor_x, 3);
    EXPECT_EQ(plan_scaling(0, 0, 0, 0).target.width, 0);
}

// What a linear step from `factor` texels per page pixel onto `target` window pixels reads at the
// window pixel that holds each page pixel's centre: the two texels around the sample point, with
// their weights. Every texel of weight must belong to that page pixel, even when a renderer puts
// the sample a twentieth of a texel off (the software renderer's fixed point drifts by less).
void expect_centres_unmixed(int target, int page, int factor) {
    for (int p = 0; p < page; ++p) {
        const long window = (2L * p + 1) * target / (2L * page);
        const double exact = (window + 0.5) * factor * page / target - 0.5; // in texel-centre coordinates
        const bool identity = factor * page == target;                      // samples at texel centres
        for (const double at : {exact - 0.05, exact, exact + 0.05}) {
            if (identity && at != exact) continue;
            const long first = static_cast<long>(std::floor(at));
            const double weight_next = at - first;
            const long lowest = static_cast<long>(p) * factor;
            const long highest = lowest + factor - 1;
            if (weight_next < 1.0 - 1e-9) {
                ASSERT_GE(first, lowest) << "pixel " << p << " of " << page << " onto " << target;
            }
            if (weight_next > 1e-9) {
                ASSERT_LE(first + 1, highest) << "pixel " << p << " of " << page << " onto " << target;
            }
        }
    }
}

TEST(ScalePlan, EveryPageCentreIsReadFromItsOwnPixelAtAnySize) {
    int smooth = 0;
    for (int width = 640; width <= 3000; ++width) {
        const ScalePlan plan = plan_scaling(width, 4 * width, 16384, 16384); // a tall output: width decides
        ASSERT_EQ(plan.target.width, width);
        if (!plan.smooth) continue;
        ++smooth;
        ASSERT_LE(plan.factor_x, kMaxScaleFactor);
        expect_centres_unmixed(plan.target.width, kPageWidth, plan.factor_x);
        expect_centres_unmixed(plan.target.height, kPageHeight, plan.factor_y);
    }
    for (int height = 480; height <= 2400; ++height) {
        const ScalePlan plan = plan_scaling(4 * height, height, 16384, 16384);
        if (!plan.smooth) continue;
        expect_centres_unmixed(plan.target.height, kPageHeight, plan.factor_y);
    }
    // Smoothing is given up only just above the page's own size.
    for (int width = 800; width <= 3000; ++width)
        ASSERT_TRUE(plan_scaling(width, width * 3 / 4, 16384, 16384).smooth) << width;
    EXPECT_GT(smooth, 2000);
}

// --- The picture drawn on the CPU ----------------------------------------------------------------

// Along one axis: the picture pixel holding each page pixel's centre shows that page pixel alone,
// every page pixel shows alone on as many picture pixels as any other give or take one, and a mix
// of two is found only within a picture pixel of the edge between them.
void expect_sharp_axis(const std::vector<AxisSample>& samples, int page) {
    const int length = static_cast<int>(samples.size());
    std::vector<int> alone(static_cast<std::size_t>(page), 0);
    for (int i = 0; i < length; ++i) {
        const AxisSample& s = samples[static_cast<std::size_t>(i)];
        if (s.weight == 0) {
            ASSERT_EQ(s.first, s.second);
            ++alone[s.first];
            continue;
        }
        ASSERT_EQ(s.second, s.first + 1) << "picture pixel " << i << " of " << length;
        const double edge = static_cast<double>(s.second) * length / page; // in picture pixels
        ASSERT_LT(std::abs(i + 0.5 - edge), 1.0) << "mixed far from an edge at " << i << " of " << length;
    }
    for (int p = 0; p < page; ++p) {
        const long centre = (2L * p + 1) * length / (2L * page);
        const AxisSample& s = samples[static_cast<std::size_t>(centre)];
        ASSERT_TRUE(s.weight == 0 && s.first == p) << "page pixel " << p << " onto " << length;
    }
    const auto [fewest, most] = std::minmax_element(alone.begin(), alone.end());
    ASSERT_GE(*fewest, 1) << length;
    ASSERT_LE(*most - *fewest, 1) << "onto " << length;
}

TEST(PicturePlan, EveryAxisIsSharpAtEverySize) {
    for (int width = 640; width <= 3000; ++width) {
        const ScalePlan plan = plan_scaling(width, 4 * width, 0, 0);
        const Size size = picture_size(plan, 0, 0);
        ASSERT_EQ(size.width, plan.target.width) << "drawn at the target's size, copied pixel for pixel";
        expect_sharp_axis(sample_axis(size.width, kPageWidth, plan.factor_x, plan.smooth), kPageWidth);
    }
    for (int height = 480; height <= 2800; ++height) {
        const ScalePlan plan = plan_scaling(4 * height, height, 0, 0);
        const Size size = picture_size(plan, 0, 0);
        ASSERT_EQ(size.height, plan.target.height);
        expect_sharp_axis(sample_axis(size.height, kPageHeight, plan.factor_y, plan.smooth), kPageHeight);
    }
}

TEST(PicturePlan, BeyondTheFactorLimitThePictureIsThePageRepeated) {
    struct Case {
        int width, height, max_texture;
        Size picture;
    };
    const Case cases[] = {
        {1280, 960, 0, {1280, 960}},      // the target itself
        {3840, 2160, 0, {2880, 2160}},    // 4K
        {7680, 4320, 0, {5120, 2800}},    // 8K: more than 8 times the page; the renderer scales the rest
        {3840, 2160, 2048, {1920, 1750}}, // a texture limit below the target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", limit " << c.max_texture);
        const ScalePlan plan = plan_scaling(c.width, c.height, c.max_texture, c.max_texture);
        const Size size = picture_size(plan, c.max_texture, c.max_texture);
        EXPECT_EQ(size.width, c.picture.width);
        EXPECT_EQ(size.height, c.picture.height);
        EXPECT_LE(size.width, kMaxScaleFactor * kPageWidth);
        EXPECT_LE(size.height, kMaxScaleFactor * kPageHeight);
        if (size.width == plan.target.width) continue;
        // Whole repeats of each page pixel, nothing mixed.
        const auto across = sample_axis(size.width, kPageWidth, plan.factor_x, false);
        for (int i = 0; i < size.width; ++i)
            ASSERT_EQ(across[static_cast<std::size_t>(i)].first, i / plan.factor_x);
    }
}

// A page of every colour next to every other: each pixel's colour from its position.
Page noise_page() {
    Page page;
    std::uint32_t state = 12345;
    for (auto& pixel : page.pixels) {
        state = state * 1103515245 + 12345;
        pixel = static_cast<std::uint8_t>(state >> 27 & 15);
    }
    return page;
}

TEST(PictureDrawer, DrawsEachPagePixelAtItsCentreAndMixesOnlyItsNeighbours) {
    const Page page = noise_page();
    for (const auto& [width, height] :
         {std::pair{640, 480}, {1280, 960}, {1333, 1001}, {1919, 1439}, {700, 525}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const ScalePlan plan = plan_scaling(width, height, 0, 0);
        const Size size = picture_size(plan, 0, 0);
        PictureDrawer drawer;
        drawer.plan(plan, size);
        const int pitch = size.width + 3; // rows are laid out as the texture says, not packed
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(pitch) * size.height, 0);
        drawer.draw(page, picture.data(), pitch * 4);
        const auto across = sample_axis(size.width, kPageWidth, plan.factor_x, plan.smooth);
        const auto down = sample_axis(size.height, kPageHeight, plan.factor_y, plan.smooth);
        for (int j = 0; j < size.height; ++j) {
            for (int i = 0; i < size.width; ++i) {
                const AxisSample& x = across[static_cast<std::size_t>(i)];
                const AxisSample& y = down[static_cast<std::size_t>(j)];
                const std::uint32_t got = picture[static_cast<std::size_t>(j) * pitch + i];
                if (x.weight == 0 && y.weight == 0) {
                    ASSERT_EQ(got, kEgaPalette[page.get(x.first, y.first)]) << i << ", " << j;
                    continue;
                }
                // A mix lies within the range of the page pixels it mixes, channel by channel.
                for (const int shift : {0, 8, 16}) {
                    int low = 255, high = 0;
                    for (const int px : {x.first, x.second})
                        for (const int py : {y.first, y.second}) {
                            const int c = static_cast<int>(kEgaPalette[page.get(px, py)] >> shift & 255);
                            low = std::min(low, c);
                            high = std::max(high, c);
                        }
                    const int c = static_cast<int>(got >> shift & 255);
                    ASSERT_TRUE(c >= low && c <= high) << i << ", " << j;
                }
            }
        }
    }
}

TEST(InitialWindowSize, LargestMultipleOf640By480ThatLeavesRoomForTheFrame) {
    struct Case {
        int usable_width, usable_height, width, height;
    };
    const Case cases[] = {
        {1920, 1053, 1280, 960}, // 1080p under a panel: 960 leaves 93 rows
        {1280, 1024, 640, 480},  // 1280 would fill the width to the edge
        {1366, 741, 640, 480},    {2560, 1400, 1280, 960},
        {3840, 2100, 2560, 1920}, {600, 400, 640, 480}, // smaller than the least size: the least size
        {0, 0, 640, 480},                               // unknown
    };
    for (const Case& c : cases) {
        const Size size = initial_window_size(c.usable_width, c.usable_height);
        EXPECT_EQ(size.width, c.width) << c.usable_width << " x " << c.usable_height;
        EXPECT_EQ(size.height, c.height) << c.usable_width << " x " << c.usable_height;
    }
}

} // namespace
} // namespace platform
