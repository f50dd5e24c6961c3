// SPDX-License-Identifier: GPL-2.0-or-later
// Each terminal encoder's bytes read back as a terminal reads them (the unit tests' decoders), on
// surfaces from 1 x 1 to 700 x 400 units and pages made of the input: a sixel image, a kitty PNG
// image, and half-blocks, a whole frame and then the difference to a second page. What is read back
// must be the surface exactly (black around the picture), and where the picture has the page's
// pixels or more, each unit the page pixel under its centre.
//
// The input: the surface's width and height (two bytes each), what to encode (protocol, colour
// depth, whether erasing fills with the background), then runs of colour that make the pages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/control_sequences.h"
#include "terminal/encoders.h"
#include "terminal/fit.h"
#include "terminal_decoders.h"

namespace {

using platform::Fit;
using platform::Page;
using terminal_test::Picture;

constexpr int kMaxWidth = 700;
constexpr int kMaxHeight = 400;

void check(bool ok, const char* what, const Fit& fit, const std::string& detail = "") {
    if (ok) return;
    std::fprintf(stderr, "terminal encoders: %s (surface %d x %d) %s\n", what, fit.width, fit.height,
                 detail.c_str());
    std::abort();
}

// A page of runs of colour, each byte one run (its low 4 bits the colour, its high 4 its length),
// the bytes taken again from the start until the page is full, shifted by `shift` colours.
Page page_of(const std::uint8_t* runs, std::size_t size, int shift) {
    Page page;
    if (size == 0) return page;
    std::size_t at = 0;
    for (std::size_t n = 0; at < page.pixels.size(); ++n) {
        const std::uint8_t run = runs[n % size];
        const std::size_t length = 1 + static_cast<std::size_t>(run >> 4) * (1 + n % 61);
        for (std::size_t k = 0; k < length && at < page.pixels.size(); ++k)
            page.pixels[at++] = static_cast<std::uint8_t>((run + shift) & 15);
    }
    return page;
}

// What the picture read back must hold at unit (x, y) of the surface.
std::uint8_t wanted(const Page& page, const Fit& fit, const std::vector<std::uint8_t>& surface, int x,
                    int y) {
    const int px = x - fit.picture.x;
    const int py = y - fit.picture.y;
    if (px < 0 || py < 0 || px >= fit.picture.width || py >= fit.picture.height) return 0;
    if (fit.picture.width >= platform::kPageWidth && fit.picture.height >= platform::kPageHeight)
        return page.get(static_cast<int>((2L * px + 1) * platform::kPageWidth / (2L * fit.picture.width)),
                        static_cast<int>((2L * py + 1) * platform::kPageHeight / (2L * fit.picture.height)));
    return surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) +
                   static_cast<std::size_t>(x)];
}

void check_shows(const Picture& got, const Page& page, const Fit& fit,
                 const std::vector<std::uint8_t>& surface, int x0, int y0, const char* what) {
    check(got.error.empty(), what, fit, got.error);
    check(got.width >= x0 + fit.width && got.height >= y0 + fit.height, what, fit, "read back smaller");
    for (int y = 0; y < fit.height; ++y)
        for (int x = 0; x < fit.width; ++x)
            if (got.at(x0 + x, y0 + y) != wanted(page, fit, surface, x, y))
                check(false, what, fit,
                      "differs at (" + std::to_string(x) + ", " + std::to_string(y) +
                          "): " + std::to_string(got.at(x0 + x, y0 + y)) + " instead of " +
                          std::to_string(wanted(page, fit, surface, x, y)));
}

int read16(const std::uint8_t* data, int most) {
    return 1 + (data[0] | data[1] << 8) % most;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int width = read16(data, kMaxWidth);
    const int height = read16(data + 2, kMaxHeight);
    const std::uint8_t what = data[4];
    const auto colours = static_cast<platform::ColourDepth>((what >> 2) % 3);
    const bool erase_fills = (what & 16) != 0;
    const Page first = page_of(data + 5, size - 5, 0);
    std::vector<std::uint8_t> surface;
    std::string bytes;

    switch (what % 3) {
    case 0:
    case 1: {
        const bool sixel = what % 3 == 0;
        const auto encoder = platform::make_encoder(
            {sixel ? platform::Protocol::sixel : platform::Protocol::kitty, colours}, erase_fills);
        const Fit fit = platform::plan_fit(width, height, 1, 1);
        platform::draw_fit(first, fit, surface);
        encoder->encode(surface, fit, bytes);
        const Picture got = sixel ? terminal_test::decode_sixel(bytes) : terminal_test::decode_kitty(bytes);
        check_shows(got, first, fit, surface, 0, 0, sixel ? "sixel" : "kitty");
        check(got.width == fit.width && got.height == fit.height, "an image of another size", fit);
        break;
    }
    default: {
        // Half-cells: `width` cells across, half `height` down (at least one).
        const int rows = (height + 1) / 2;
        const auto encoder = platform::make_encoder({platform::Protocol::half_blocks, colours}, erase_fills);
        const Fit fit = platform::plan_fit(width, 2 * rows, 1, 1);
        terminal_test::CellScreen screen(width, rows);
        const Page second = page_of(data + 5, size - 5, 1 + what / 32);
        bool whole = true;
        for (const Page* page : {&first, &second}) {
            bytes.clear();
            if (whole) bytes += platform::kClearScreen;
            platform::draw_fit(*page, fit, surface);
            encoder->encode(surface, fit, bytes);
            check(screen.read(bytes), whole ? "half-blocks, a whole frame" : "half-blocks, a difference", fit,
                  screen.error);
            check_shows(screen.halves(), *page, fit, surface, 0, 0,
                        whole ? "half-blocks, a whole frame" : "half-blocks, a difference");
            whole = false;
        }
        break;
    }
    }
    return 0;
}
