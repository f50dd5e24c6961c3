// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of the program's work per key, on the in-memory pages: a full redraw at each
// magnification, its parts, and the floor they are measured against (writing a page of bytes).
// BM_RedrawNaive draws the same frame with lines walked pixel by pixel along their whole length,
// each pixel tested against the clip, to show what clipping in proportion to the visible part saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bgi.h"
#include "display.h"
#include "graphics/palette.h"
#include "host.h"
#include "in_memory.h"
#include "picture.h"
#include "present/scaling.h"
#include "view.h"

namespace {

constexpr int kMagnifications[] = {1, 3, 10, 100, 1000, 10000, 32767};

void home_view(std::int16_t magnification) {
    col = column = 300;
    ro = row = 55;
    mag = magnification;
}

void BM_Redraw(benchmark::State& state) {
    start_in_memory();
    const auto m = static_cast<std::int16_t>(state.range(0));
    home_view(m);
    for (auto _ : state) {
        col = column;
        ro = row;
        mag = m;
        Show_data();
        benchmark::ClobberMemory();
    }
}

// --- The naive frame ----------------------------------------------------------------------------

// Every pixel of the line from t = 0 to its far end, each tested against the clip. The minor
// coordinate is rounded to the nearest pixel, halves towards the larger one, as the renderer does.
void naive_line(platform::Page& page, const platform::Rect& clip, int x0, int y0, int x1, int y1,
                std::uint8_t colour) {
    const long dx = long{x1} - x0;
    const long dy = long{y1} - y0;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const long major_delta = x_major ? dx : dy;
    const long minor_delta = x_major ? dy : dx;
    const long n = major_delta < 0 ? -major_delta : major_delta;
    const long a = minor_delta < 0 ? -minor_delta : minor_delta;
    const long major_dir = major_delta < 0 ? -1 : 1;
    const long minor_dir = minor_delta < 0 ? -1 : 1;
    const long tie = minor_delta > 0 ? 1 : 0;
    long major = x_major ? x0 : y0;
    const long minor0 = x_major ? y0 : x0;
    long q = 0;
    long r = 0;
    for (long t = 0; t <= n; ++t) {
        const long minor = minor0 + minor_dir * (q + (2 * r + tie > n ? 1 : 0));
        const long x = x_major ? major : minor;
        const long y = x_major ? minor : major;
        if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
            page.set(static_cast<int>(x), static_cast<int>(y), colour);
        major += major_dir;
        r += a;
        if (r >= n && n > 0) {
            r -= n;
            ++q;
        }
    }
}

// Show_data's frame with the naive line: the same decoding, clearing and page flip.
void naive_frame() {
    platform::GraphicsDevice& device = platform::graphics();
    begin_frame();
    platform::Page& page = device.page(device.active_page());
    const platform::Rect clip = device.viewport();
    std::uint8_t colour = 15;
    for (int n = 0; n < map1_words; ++n) {
        std::int16_t w = map1[n];
        if (w == -99) {
            colour = static_cast<std::uint8_t>(map1[++n] & 15);
            continue;
        }
        const bool move = w < 0;
        const auto d = static_cast<std::int16_t>(w & 15);
        w = wrap((w - d) >> 4);
        if (w < 0) w = wrap(-w);
        const std::int16_t step = wrap(w * mag);
        const std::int16_t x = col;
        const std::int16_t y = ro;
        switch (d) {
        case 1: col = wrap(col - step); break;
        case 2: col = wrap(col + step); break;
        case 4: ro = wrap(ro - step); break;
        case 5: col = wrap(col - step), ro = wrap(ro - step); break;
        case 6: col = wrap(col + step), ro = wrap(ro - step); break;
        case 8: ro = wrap(ro + step); break;
        case 9: col = wrap(col - step), ro = wrap(ro + step); break;
        case 10: col = wrap(col + step), ro = wrap(ro + step); break;
        default: break;
        }
        if (!move)
            naive_line(page, clip, x + clip.left, y + clip.top, col + clip.left, ro + clip.top, colour);
    }
    if (mag == 10) outtextxy(100, 100, "Pretty large ain't it?");
    end_frame();
}

void BM_RedrawNaive(benchmark::State& state) {
    start_in_memory();
    const auto m = static_cast<std::int16_t>(state.range(0));
    // Both ways must draw the same frame, or the comparison means nothing.
    home_view(m);
    Show_data();
    const auto fast = std::make_unique<platform::Page>(platform::graphics().visual());
    for (int frame = 0; frame < 2; ++frame) {
        home_view(m);
        naive_frame();
    }
    if (platform::graphics().visual().pixels != fast->pixels) {
        state.SkipWithError("the naive frame differs from Show_data's");
        return;
    }
    for (auto _ : state) {
        col = column;
        ro = row;
        mag = m;
        naive_frame();
        benchmark::ClobberMemory();
    }
}

// --- The parts of a frame, and the floor ----------------------------------------------------------

void BM_ClearViewport(benchmark::State& state) {
    start_in_memory();
    for (auto _ : state) {
        clearviewport();
        benchmark::ClobberMemory();
    }
}

void BM_MemsetFloor(benchmark::State& state) {
    std::vector<unsigned char> buffer(platform::kPageWidth * platform::kPageHeight);
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.data());
        std::memset(buffer.data(), value, buffer.size());
        benchmark::ClobberMemory();
        value ^= 1;
    }
}

void BM_HelpToggle(benchmark::State& state) {
    start_in_memory();
    home_view(1);
    Show_data();
    for (auto _ : state) {
        help();
        restore();
        benchmark::ClobberMemory();
    }
}

void BM_Present(benchmark::State& state) {
    start_in_memory();
    home_view(1);
    Show_data();
    constexpr int pitch = platform::kPageWidth * 4;
    std::vector<std::uint32_t> argb(platform::kPageWidth * platform::kPageHeight);
    for (auto _ : state) {
        platform::page_to_argb(platform::graphics().visual(), argb.data(), pitch);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}

// The window's picture drawn on the CPU at a window size (width, height): the page enlarged by the
// plan, the last fraction smoothed, ready for one copy to the window.
void BM_Picture(benchmark::State& state) {
    start_in_memory();
    home_view(1);
    Show_data();
    const platform::ScalePlan plan =
        platform::plan_scaling(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0, 0);
    const platform::Size size = platform::picture_size(plan, 0, 0);
    platform::PictureDrawer drawer;
    drawer.plan(plan, size);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(size.width) *
                                       static_cast<std::size_t>(size.height));
    for (auto _ : state) {
        drawer.draw(platform::graphics().visual(), picture.data(), size.width * 4);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}

void magnifications(benchmark::internal::Benchmark* b) {
    for (const int m : kMagnifications)
        b->Arg(m);
}

} // namespace

BENCHMARK(BM_MemsetFloor);
BENCHMARK(BM_ClearViewport);
BENCHMARK(BM_Redraw)->Apply(magnifications);
BENCHMARK(BM_RedrawNaive)->Apply(magnifications);
BENCHMARK(BM_HelpToggle);
BENCHMARK(BM_Present);
BENCHMARK(BM_Picture)->Args({640, 480})->Args({1280, 960})->Args({1920, 1440})->Args({3840, 2160});
