// SPDX-License-Identifier: GPL-2.0-or-later
// Each terminal encoder's bytes read back as a terminal reads them (terminal_decoders.h) and
// compared with the page, at terminal sizes from one cell up to more than the page's pixels.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "terminal/encoders.h"
#include "terminal/fit.h"
#include "terminal_decoders.h"

namespace {

using platform::ColourDepth;
using platform::Encoding;
using platform::Fit;
using platform::Page;
using platform::Protocol;
using platform::TerminalSize;
using terminal_test::Picture;

// Every pixel its own: all 16 colours, in runs and alone.
Page busy_page(unsigned seed) {
    Page page;
    unsigned state = seed;
    for (int y = 0; y < platform::kPageHeight; ++y)
        for (int x = 0; x < platform::kPageWidth; ++x) {
            state = state * 1103515245u + 12345u;
            const bool run = (x / 37 + y / 11) % 3 == 0;
            page.set(x, y, static_cast<std::uint8_t>(run ? (x / 37 + y) % 16 : (state >> 16) % 16));
        }
    return page;
}

// The decoded picture is the surface: black around the picture, each unit of it its colour; where
// the picture has at least the page's pixels, each unit the page pixel under its centre.
testing::AssertionResult shows(const Picture& got, const Page& page, const Fit& fit,
                               const std::vector<std::uint8_t>& surface) {
    if (!got.error.empty()) return testing::AssertionFailure() << got.error;
    if (got.width != fit.width || got.height != fit.height)
        return testing::AssertionFailure()
               << got.width << " x " << got.height << " instead of " << fit.width << " x " << fit.height;
    const bool whole =
        fit.picture.width >= platform::kPageWidth && fit.picture.height >= platform::kPageHeight;
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < fit.height; ++y)
        for (int x = 0; x < fit.width; ++x) {
            const int px = x - fit.picture.x;
            const int py = y - fit.picture.y;
            const bool inside = px >= 0 && py >= 0 && px < fit.picture.width && py < fit.picture.height;
            std::uint8_t want = surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) +
                                        static_cast<std::size_t>(x)];
            if (!inside) want = 0;
            if (inside && whole)
                want = page.get(
                    static_cast<int>((2L * px + 1) * platform::kPageWidth / (2L * fit.picture.width)),
                    static_cast<int>((2L * py + 1) * platform::kPageHeight / (2L * fit.picture.height)));
            if (got.at(x, y) == want) continue;
            if (differ++ == 0)
                first << "(" << x << ", " << y << "): " << int(got.at(x, y)) << " instead of " << int(want);
        }
    if (differ == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differ << " units differ, the first at " << first.str();
}

std::string frame(platform::Encoder& encoder, const Page& page, const Fit& fit,
                  std::vector<std::uint8_t>& surface) {
    platform::draw_fit(page, fit, surface);
    std::string bytes;
    encoder.encode(surface, fit, bytes);
    return bytes;
}

const TerminalSize kSizes[] = {
    {1, 1, 0, 0},     // one cell of unknown pixels
    {7, 3, 5, 11},    // odd sizes everywhere
    {80, 24, 0, 0},   // the usual terminal, its pixels unknown
    {120, 46, 6, 13}, // xterm as the tests run it
    {100, 41, 9, 18}, // more pixels than the page
    {640, 240, 0, 0}, // more half-cells than the page
};

TEST(TerminalEncoders, SixelAndKittyImagesReadBackAsThePage) {
    const Page page = busy_page(1);
    for (const Protocol protocol : {Protocol::sixel, Protocol::kitty})
        for (const TerminalSize& size : kSizes) {
            if (size.columns * size.rows > 100000) continue; // millions of pixels add nothing
            SCOPED_TRACE(testing::Message()
                         << (protocol == Protocol::sixel ? "sixel " : "kitty ") << size.columns << " x "
                         << size.rows << " cells of " << size.cell_width << " x " << size.cell_height);
            const auto encoder = platform::make_encoder({protocol, ColourDepth::truecolor}, true);
            const Fit fit = encoder->fit(size);
            std::vector<std::uint8_t> surface;
            const std::string bytes = frame(*encoder, page, fit, surface);
            const Picture got = protocol == Protocol::sixel ? terminal_test::decode_sixel(bytes)
                                                            : terminal_test::decode_kitty(bytes);
            EXPECT_TRUE(shows(got, page, fit, surface));
        }
}

// Half-blocks on a screen of cells: a whole frame, then only what changed for the next page, in
// each colour depth, where erasing fills with the background colour and where it does not.
TEST(TerminalEncoders, HalfBlocksReadBackAsThePageFrameAfterFrame) {
    const Page pages[] = {busy_page(1), busy_page(2), Page{}};
    for (const ColourDepth colours :
         {ColourDepth::truecolor, ColourDepth::colours256, ColourDepth::colours16})
        for (const bool erase_fills : {true, false})
            for (const TerminalSize& size : kSizes) {
                SCOPED_TRACE(testing::Message() << "depth " << static_cast<int>(colours) << ", erase fills "
                                                << erase_fills << ", " << size.columns << " x " << size.rows);
                const auto encoder = platform::make_encoder({Protocol::half_blocks, colours}, erase_fills);
                const Fit fit = encoder->fit(size);
                terminal_test::CellScreen screen(size.columns, size.rows);
                std::vector<std::uint8_t> surface;
                for (const Page& page : pages) {
                    ASSERT_TRUE(screen.read(frame(*encoder, page, fit, surface))) << screen.error;
                    EXPECT_TRUE(shows(screen.halves(), page, fit, surface));
                }
            }
}

// The decoders catch what a terminal would: an image cut short, base64 broken.
TEST(TerminalEncoders, TheDecodersRefuseBrokenBytes) {
    const Page page = busy_page(3);
    const TerminalSize size{80, 24, 8, 16};
    std::vector<std::uint8_t> surface;
    const auto sixel = platform::make_encoder({Protocol::sixel, ColourDepth::truecolor}, true);
    std::string bytes = frame(*sixel, page, sixel->fit(size), surface);
    EXPECT_EQ(terminal_test::decode_sixel(bytes).error, "");
    EXPECT_NE(terminal_test::decode_sixel(bytes.substr(0, bytes.size() - 1)).error, "");
    const auto kitty = platform::make_encoder({Protocol::kitty, ColourDepth::truecolor}, true);
    bytes = frame(*kitty, page, kitty->fit(size), surface);
    EXPECT_EQ(terminal_test::decode_kitty(bytes).error, "");
    std::string broken = bytes;
    broken[broken.find(';') + 10] = '*';
    EXPECT_NE(terminal_test::decode_kitty(broken).error, "");
    broken = bytes;
    broken.erase(broken.size() - 3, 1); // the last piece's base64 one character short
    EXPECT_NE(terminal_test::decode_kitty(broken).error, "");
}

} // namespace
