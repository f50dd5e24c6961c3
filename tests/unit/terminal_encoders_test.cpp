// SPDX-License-Identifier: GPL-2.0-or-later
// Each terminal encoder's bytes read back as a terminal reads them (terminal_decoders.h) and
// compared with the page, at terminal sizes from one cell up to more than the page's pixels.
#include <gtest/gtest.h>

#include <set>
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

// Lines of each colour broken by gaps of every length up to 20, in bands of their own and sharing
// bands with other colours: where a sixel image lays several colours on one pass of a band.
Page sparse_page() {
    Page page;
    for (int y = 0; y < platform::kPageHeight; y += 3)
        for (int x = (y * 7) % 23, gap = 1; x < platform::kPageWidth; gap = gap % 20 + 1) {
            const auto colour = static_cast<std::uint8_t>(1 + (x + y) % 15);
            for (const int end = x + 1 + (x + y) % 9; x < end && x < platform::kPageWidth; ++x)
                page.set(x, y, colour);
            x += gap;
        }
    return page;
}

// The decoded picture holds the surface from (x0, y0) on: black around the picture, each unit of
// it its colour; where the picture has at least the page's pixels, each unit the page pixel under
// its centre.
testing::AssertionResult shows(const Picture& got, const Page& page, const Fit& fit,
                               const std::vector<std::uint8_t>& surface, int x0 = 0, int y0 = 0) {
    if (!got.error.empty()) return testing::AssertionFailure() << got.error;
    if (got.width < x0 + fit.width || got.height < y0 + fit.height)
        return testing::AssertionFailure() << got.width << " x " << got.height << " for " << fit.width
                                           << " x " << fit.height << " at " << x0 << ", " << y0;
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
            if (got.at(x0 + x, y0 + y) == want) continue;
            if (differ++ == 0)
                first << "(" << x << ", " << y << "): " << int(got.at(x0 + x, y0 + y)) << " instead of "
                      << int(want);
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
    // Larger than any surface may be: the bounded surface in the middle.
    {1, 1, 65535, 65535},
    {2000, 1000, 0, 0},
};

TEST(TerminalEncoders, SixelAndKittyImagesReadBackAsThePage) {
    const Page pages[] = {busy_page(1), sparse_page(), Page{}};
    for (const Protocol protocol : {Protocol::sixel, Protocol::kitty})
        for (const TerminalSize& size : kSizes)
            for (const Page& page : pages) {
                if (size.columns * size.rows > 100000) continue; // as many cells add nothing here
                SCOPED_TRACE(testing::Message()
                             << (protocol == Protocol::sixel ? "sixel " : "kitty ") << size.columns << " x "
                             << size.rows << " cells of " << size.cell_width << " x " << size.cell_height
                             << ", page " << &page - pages);
                const auto encoder = platform::make_encoder({protocol, ColourDepth::truecolor}, true);
                const Fit fit = encoder->fit(size);
                std::vector<std::uint8_t> surface;
                const std::string bytes = frame(*encoder, page, fit, surface);
                const Picture got = protocol == Protocol::sixel ? terminal_test::decode_sixel(bytes)
                                                                : terminal_test::decode_kitty(bytes);
                EXPECT_TRUE(shows(got, page, fit, surface));
                EXPECT_EQ(got.row, fit.row);
                EXPECT_EQ(got.column, fit.column);
                EXPECT_EQ(got.width, fit.width);
                EXPECT_EQ(got.height, fit.height);
            }
}

// A cell encoder on a screen of cells: a whole frame, then only what changed for each next page,
// in each colour depth, where erasing fills with the background colour and where it does not;
// `check` says whether the screen shows what each frame was drawn from.
template <typename Check>
void read_back_frame_after_frame(Protocol protocol, const std::vector<Page>& pages, Check check) {
    for (const ColourDepth colours :
         {ColourDepth::truecolor, ColourDepth::colours256, ColourDepth::colours16})
        for (const bool erase_fills : {true, false})
            for (const TerminalSize& size : kSizes) {
                // The colour depths change no cursor move: the largest screens in one.
                if (size.columns * size.rows > 100000 && colours != ColourDepth::truecolor) continue;
                SCOPED_TRACE(testing::Message() << "depth " << static_cast<int>(colours) << ", erase fills "
                                                << erase_fills << ", " << size.columns << " x " << size.rows);
                const auto encoder = platform::make_encoder({protocol, colours}, erase_fills);
                const Fit fit = encoder->fit(size);
                terminal_test::CellScreen screen(size.columns, size.rows);
                std::vector<std::uint8_t> surface;
                for (const Page& page : pages) {
                    ASSERT_TRUE(screen.read(frame(*encoder, page, fit, surface))) << screen.error;
                    EXPECT_TRUE(check(screen, page, fit, surface));
                }
            }
}

TEST(TerminalEncoders, HalfBlocksReadBackAsThePageFrameAfterFrame) {
    read_back_frame_after_frame(Protocol::half_blocks, {busy_page(1), busy_page(2), Page{}},
                                [](const terminal_test::CellScreen& screen, const Page& page, const Fit& fit,
                                   const std::vector<std::uint8_t>& surface) {
                                    return shows(screen.halves(), page, fit, surface, fit.column,
                                                 2 * fit.row);
                                });
}

// A page of lines on black, as the program draws: one or two colours in most cells.
Page lines_page() {
    Page page;
    for (int i = 0; i < 2000; ++i) {
        const int x = (i * 37) % platform::kPageWidth;
        const int y = (i * 13 + i / 50) % platform::kPageHeight;
        page.set(x, y, static_cast<std::uint8_t>(1 + i % 15));
        page.set((x + 1) % platform::kPageWidth, y, static_cast<std::uint8_t>(1 + i % 15));
    }
    for (int x = 0; x < platform::kPageWidth; ++x)
        page.set(x, 101, 14);
    return page;
}

// The quadrants shown against the surface they were drawn from: each cell in at most two colours,
// each part its own colour or another of its cell's, a part drawn in any colour never black, and a
// cell of one or two colours exactly as drawn.
testing::AssertionResult shows_quadrants(const Picture& got, const Fit& fit,
                                         const std::vector<std::uint8_t>& surface) {
    if (!got.error.empty()) return testing::AssertionFailure() << got.error;
    const int x0 = 2 * fit.column;
    const int y0 = 2 * fit.row;
    int exact = 0;
    for (int cy = 0; cy < fit.height / 2; ++cy)
        for (int cx = 0; cx < fit.width / 2; ++cx) {
            std::set<int> drawn;
            std::set<int> shown;
            for (int k = 0; k < 4; ++k) {
                const int x = 2 * cx + k % 2;
                const int y = 2 * cy + k / 2;
                drawn.insert(surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) +
                                     static_cast<std::size_t>(x)]);
            }
            for (int k = 0; k < 4; ++k) {
                const int x = 2 * cx + k % 2;
                const int y = 2 * cy + k / 2;
                const int want = surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) +
                                         static_cast<std::size_t>(x)];
                const int colour = got.at(x0 + x, y0 + y);
                shown.insert(colour);
                const bool fine = drawn.size() <= 2 ? colour == want
                                                    : drawn.count(colour) > 0 && (want == 0 || colour != 0);
                if (!fine)
                    return testing::AssertionFailure() << "cell (" << cx << ", " << cy << ") part " << k
                                                       << ": " << colour << " for " << want;
            }
            if (shown.size() > 2) return testing::AssertionFailure() << "three colours in a cell";
            exact += drawn.size() <= 2;
        }
    return testing::AssertionSuccess() << exact << " cells exact";
}

TEST(TerminalEncoders, QuadrantsReadBackAsTheSurfaceFrameAfterFrame) {
    read_back_frame_after_frame(Protocol::quadrants, {lines_page(), busy_page(2), lines_page(), Page{}},
                                [](const terminal_test::CellScreen& screen, const Page&, const Fit& fit,
                                   const std::vector<std::uint8_t>& surface) {
                                    return shows_quadrants(screen.parts(), fit, surface);
                                });
    // Where the quadrants have the page's pixels or more and each cell holds one or two colours,
    // the page itself.
    const TerminalSize large{400, 200, 0, 0};
    const auto encoder = platform::make_encoder({Protocol::quadrants, ColourDepth::truecolor}, true);
    const Fit fit = encoder->fit(large);
    Page two;
    for (int y = 0; y < platform::kPageHeight; ++y)
        for (int x = 0; x < platform::kPageWidth; ++x)
            two.set(x, y, (x / 3 + y / 2) % 5 == 0 ? 12 : 0);
    terminal_test::CellScreen screen(large.columns, large.rows);
    std::vector<std::uint8_t> surface;
    ASSERT_TRUE(screen.read(frame(*encoder, two, fit, surface))) << screen.error;
    EXPECT_TRUE(shows(screen.parts(), two, fit, surface, 2 * fit.column, 2 * fit.row));
}

// Coloured spaces, for a terminal that takes no UTF-8: only ASCII bytes, and each cell one of the
// colours drawn in its two halves of the surface, black only where neither is drawn.
TEST(TerminalEncoders, SpacesAreAsciiAndShowAColourOfEachCell) {
    read_back_frame_after_frame(
        Protocol::spaces, {lines_page(), busy_page(2), Page{}},
        [](const terminal_test::CellScreen& screen, const Page&, const Fit& fit,
           const std::vector<std::uint8_t>& surface) {
            const Picture got = screen.halves();
            if (!got.error.empty()) return testing::AssertionFailure() << got.error;
            for (int cy = 0; cy < fit.height / 2; ++cy)
                for (int cx = 0; cx < fit.width; ++cx) {
                    const auto at = [&](int y) {
                        return surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) +
                                       static_cast<std::size_t>(cx)];
                    };
                    const int upper = at(2 * cy);
                    const int lower = at(2 * cy + 1);
                    const int shown = got.at(fit.column + cx, 2 * (fit.row + cy));
                    const bool fine = (shown == upper || shown == lower) &&
                                      (shown != 0 || upper + lower == 0) &&
                                      got.at(fit.column + cx, 2 * (fit.row + cy) + 1) == shown;
                    if (!fine)
                        return testing::AssertionFailure() << "cell (" << cx << ", " << cy << "): " << shown
                                                           << " for " << upper << ", " << lower;
                }
            return testing::AssertionSuccess();
        });
    const auto encoder = platform::make_encoder({Protocol::spaces, ColourDepth::colours16}, true);
    const TerminalSize size{80, 24, 0, 0};
    std::vector<std::uint8_t> surface;
    for (const char c : frame(*encoder, lines_page(), encoder->fit(size), surface))
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte beyond ASCII";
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
