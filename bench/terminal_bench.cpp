// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal screen's encoders on the program's own pages (the home view, zoomed in, and with the
// help box), each against a memcpy of the page, the least any frame costs. The counter "bytes" is
// what one frame sends to the terminal.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "display.h"
#include "graphics/page.h"
#include "host.h"
#include "picture.h"
#include "terminal/encoders.h"
#include "terminal/fit.h"
#include "view.h"

namespace {

enum View { home = 0, zoomed = 1, help_box = 2 };

// The visual page of a view, drawn by the program itself.
platform::Page page_of(int view) {
    platform::use_memory_screen();
    Initialize();
    Setup();
    help_on = 0;
    if (view == zoomed) {
        for (int i = 0; i < 3; ++i)
            Mag_up();
    } else {
        Show_data();
    }
    if (view == help_box) help();
    return platform::graphics().visual();
}

const char* view_name(int view) {
    return view == home ? "home" : view == zoomed ? "zoomed x4" : "help box";
}

void BM_MemcpyPage(benchmark::State& state) {
    platform::Page page = page_of(home);
    platform::Page copy;
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.pixels.data());
        std::memcpy(copy.pixels.data(), page.pixels.data(), page.pixels.size());
        benchmark::DoNotOptimize(copy.pixels.data());
        benchmark::ClobberMemory();
    }
}

// Sixel and kitty at the pixel size of the test's terminals: xterm of 120 x 46 cells of 6 x 13
// (the last row left free), kitty's window of 756 x 612.
template <bool kitty> void BM_Graphics(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    const platform::Page page = page_of(view);
    const platform::Fit fit = kitty ? platform::plan_fit(756, 612, 1, 1) : platform::plan_fit(720, 585, 1, 1);
    std::vector<std::uint8_t> surface;
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        platform::draw_fit(page, fit, surface);
        if (kitty)
            platform::encode_kitty(surface, fit.width, fit.height, bytes);
        else
            platform::encode_sixel(surface, fit.width, fit.height, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetLabel(view_name(view));
}

// Half-blocks in true colour: a whole frame (the first, or after a resize) at 160 x 50 and at
// 640 x 240 cells, on a terminal whose erasing fills with black (the last argument 1: only what is
// not black is sent) or not (0: every cell), and the frame after a key (home view to zoomed), which
// sends only what changed.
void BM_HalfBlocksWhole(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    const int rows = static_cast<int>(state.range(2));
    const platform::Page page = page_of(view);
    const platform::Fit fit = platform::plan_fit(columns, 2 * rows, 1, 1);
    platform::HalfBlocks blocks(platform::ColourDepth::truecolor, state.range(3) != 0);
    std::vector<std::uint8_t> surface;
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        blocks.forget();
        platform::draw_fit(page, fit, surface);
        blocks.encode(surface, fit.width, rows, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetLabel(view_name(view));
}

void BM_HalfBlocksChanged(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    const platform::Page before = page_of(home);
    const platform::Page after = page_of(zoomed);
    const platform::Fit fit = platform::plan_fit(columns, 2 * rows, 1, 1);
    platform::HalfBlocks blocks(platform::ColourDepth::truecolor, true);
    std::vector<std::uint8_t> surface;
    std::string bytes;
    std::size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::draw_fit(before, fit, surface);
        bytes.clear();
        blocks.encode(surface, fit.width, rows, bytes);
        bytes.clear();
        state.ResumeTiming();
        platform::draw_fit(after, fit, surface);
        blocks.encode(surface, fit.width, rows, bytes);
        changed = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(changed);
    state.SetLabel("home view to zoomed x4");
}

BENCHMARK(BM_MemcpyPage);
BENCHMARK(BM_Graphics<false>)
    ->Name("BM_Sixel")
    ->Arg(home)
    ->Arg(zoomed)
    ->Arg(help_box)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Graphics<true>)
    ->Name("BM_KittyPng")
    ->Arg(home)
    ->Arg(zoomed)
    ->Arg(help_box)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HalfBlocksWhole)
    ->Args({home, 160, 50, 1})
    ->Args({zoomed, 160, 50, 1})
    ->Args({help_box, 160, 50, 1})
    ->Args({home, 160, 50, 0})
    ->Args({zoomed, 160, 50, 0})
    ->Args({help_box, 160, 50, 0})
    ->Args({home, 640, 240, 0})
    ->Args({zoomed, 640, 240, 0})
    ->Args({help_box, 640, 240, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HalfBlocksChanged)->Args({160, 50})->Args({640, 240})->Unit(benchmark::kMicrosecond);

} // namespace
