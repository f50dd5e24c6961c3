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
#include "terminal/cells.h"
#include "terminal/fit.h"
#include "terminal_decoders.h"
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

// How much of the page's drawing the cells show on a terminal that only has cells, as half-blocks
// and as quadrants (true colour, a whole frame, cells of unknown pixels): the frame is read back as
// a terminal shows it and each page pixel looked up at the part that covers it. `lit_iou` is the
// share the lit page pixels and the lit pixels so read have in common of all that are lit in
// either (1: exactly the page's drawing, no line thickened); `lit_exact` the share of lit page
// pixels shown in their own colour.
template <platform::Protocol protocol> void BM_CellsShare(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    // 80 x 24, 120 x 40 or 160 x 50 cells.
    const int columns = static_cast<int>(state.range(1));
    const platform::TerminalSize size{columns, columns == 80 ? 24 : columns == 120 ? 40 : 50, 0, 0};
    const platform::Page page = page_of(view);
    const auto encoder = platform::make_encoder({protocol, platform::ColourDepth::truecolor}, true);
    const platform::Fit fit = encoder->fit(size);
    std::vector<std::uint8_t> surface;
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        encoder->forget();
        platform::draw_fit(page, fit, surface);
        encoder->encode(surface, fit, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    terminal_test::CellScreen screen(size.columns, size.rows);
    screen.read(bytes);
    const bool quadrants = protocol == platform::Protocol::quadrants;
    const terminal_test::Picture shown = quadrants ? screen.parts() : screen.halves();
    // The part covering each page pixel along an axis.
    const auto cover = [](const std::vector<platform::Span>& spans, int pixels) {
        std::vector<int> unit(static_cast<std::size_t>(pixels), -1);
        for (std::size_t u = 0; u < spans.size(); ++u)
            for (int p = spans[u].first; p < spans[u].last; ++p)
                if (unit[static_cast<std::size_t>(p)] < 0)
                    unit[static_cast<std::size_t>(p)] = static_cast<int>(u);
        return unit;
    };
    const std::vector<int> across = cover(fit.columns, platform::kPageWidth);
    const std::vector<int> down = cover(fit.rows, platform::kPageHeight);
    double both = 0, either = 0, exact = 0, lit = 0;
    for (int y = 0; y < platform::kPageHeight; ++y)
        for (int x = 0; x < platform::kPageWidth; ++x) {
            const std::uint8_t drawn = page.get(x, y);
            const std::uint8_t seen = shown.at(fit.picture.x + across[static_cast<std::size_t>(x)],
                                               fit.picture.y + down[static_cast<std::size_t>(y)]);
            both += drawn != 0 && seen != 0;
            either += drawn != 0 || seen != 0;
            exact += drawn != 0 && seen == drawn;
            lit += drawn != 0;
        }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["lit_iou"] = either > 0 ? both / either : 1;
    state.counters["lit_exact"] = lit > 0 ? exact / lit : 1;
    state.SetLabel(view_name(view));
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
BENCHMARK(BM_CellsShare<platform::Protocol::half_blocks>)
    ->Name("BM_HalfBlocksShare")
    ->ArgsProduct({{home, zoomed, help_box}, {80, 120, 160}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellsShare<platform::Protocol::quadrants>)
    ->Name("BM_QuadrantsShare")
    ->ArgsProduct({{home, zoomed, help_box}, {80, 120, 160}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
