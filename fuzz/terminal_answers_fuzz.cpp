// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal answers, and the size its pty gives, on the way to the surface the picture is
// drawn on: the first 8 bytes are the pty's size (columns, rows, width and height in pixels, as
// TIOCGWINSZ gives them), the rest the terminal's bytes, through the key decoder, the reader of the
// answers and each encoder's fit. Whatever they say:
// - the surface never costs more than its bound (so the writer's memory stays small), and is no
//   larger than the terminal;
// - the picture lies inside the surface, with a span of page pixels for each of its columns and
//   rows, in order, inside the page, covering it whole;
// - a surface of modest size is drawn with the 16 colours only, black outside the picture;
// - the palette given back holds no control but the ESC that begins each OSC and its ST: nothing a
//   terminal answered reaches it back as a control.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/terminal_keys.h"
#include "terminal/colours.h"
#include "terminal/detect.h"
#include "terminal/encoders.h"
#include "terminal/fit.h"
#include "terminal/frame_writer.h"

namespace {

using platform::Fit;
using platform::Span;

void check(bool ok, const char* what, const platform::TerminalSize& size) {
    if (ok) return;
    std::fprintf(stderr, "terminal answers: %s (%d x %d cells of %d x %d pixels)\n", what, size.columns,
                 size.rows, size.cell_width, size.cell_height);
    std::abort();
}

// Whether `spans` go through page pixels 0 to `page` in order, each at least one pixel.
bool spans_cover(const std::vector<Span>& spans, int page) {
    int next = 0;
    for (const Span& s : spans) {
        if (s.first < 0 || s.last > page || s.first >= s.last || s.first < next - 1 || s.first > next)
            return false;
        next = s.last;
    }
    return spans.empty() || next == page;
}

int read16(const std::uint8_t* data) {
    return data[0] | data[1] << 8;
}

const platform::Page& test_page() {
    static const platform::Page page = [] {
        platform::Page p{};
        for (std::size_t n = 0; n < p.pixels.size(); ++n)
            p.pixels[n] = static_cast<std::uint8_t>(n * 7 % 16 * (n % 3 == 0));
        return p;
    }();
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const platform::ConsoleSize now{read16(data), read16(data + 2), read16(data + 4), read16(data + 6)};
    platform::TerminalDecoder decoder;
    std::vector<std::uint8_t> codes;
    for (std::size_t n = 8; n < size; ++n)
        decoder.feed(data[n], codes);
    decoder.flush(codes);
    std::vector<std::string> replies;
    decoder.take_replies(replies);
    platform::answers_complete(replies);
    const platform::TerminalAnswers answers = platform::read_answers(replies);
    const platform::TerminalSize terminal = platform::terminal_size(now, answers);
    const std::string back = platform::palette_given_back(answers.palette_colours);
    for (std::size_t n = 0; n < back.size(); ++n) {
        const auto byte = static_cast<unsigned char>(back[n]);
        const bool introducer =
            byte == 0x1b && n + 1 < back.size() && (back[n + 1] == ']' || back[n + 1] == '\\');
        check((byte >= 0x20 && byte < 0x7f) || introducer, "a control in the palette given back", terminal);
    }

    for (platform::Protocol protocol :
         {platform::Protocol::kitty, platform::Protocol::sixel, platform::Protocol::half_blocks,
          platform::Protocol::quadrants, platform::Protocol::spaces}) {
        const auto encoder = platform::make_encoder({protocol, platform::ColourDepth::colours16}, false);
        const Fit fit = encoder->fit(terminal);
        const bool pixels = protocol == platform::Protocol::kitty || protocol == platform::Protocol::sixel;
        const long units = static_cast<long>(fit.width) * fit.height;
        check(fit.width >= 0 && fit.height >= 0 && fit.row >= 0 && fit.column >= 0, "a negative surface",
              terminal);
        if (pixels)
            check(fit.width <= platform::kMaxSurfaceSide && fit.height <= platform::kMaxSurfaceSide &&
                      units <= platform::kMaxSurfacePixels,
                  "a surface of pixels past its bound", terminal);
        else
            check(units <= 4L * platform::kMaxSurfaceColumns * platform::kMaxSurfaceRows,
                  "a surface of cells past its bound", terminal);
        check(fit.column <= terminal.columns && fit.row <= terminal.rows, "a surface beyond the terminal",
              terminal);

        const platform::Placement& p = fit.picture;
        check(p.x >= 0 && p.y >= 0 && p.width >= 0 && p.height >= 0 && p.x + p.width <= fit.width &&
                  p.y + p.height <= fit.height,
              "the picture outside its surface", terminal);
        check(static_cast<int>(fit.columns.size()) == p.width &&
                  static_cast<int>(fit.rows.size()) == p.height,
              "not one span for each column and row of the picture", terminal);
        check(spans_cover(fit.columns, platform::kPageWidth) && spans_cover(fit.rows, platform::kPageHeight),
              "spans that do not go through the page in order", terminal);

        // Drawn for one protocol an input (a draw goes over the whole page, however small the surface).
        if (static_cast<int>(protocol) == data[0] % 4 && units > 0 && units <= 20'000) {
            std::vector<std::uint8_t> surface;
            platform::draw_fit(test_page(), fit, surface);
            check(static_cast<long>(surface.size()) == units, "a surface of another size drawn", terminal);
            for (int y = 0; y < fit.height; ++y)
                for (int x = 0; x < fit.width; ++x) {
                    const std::uint8_t colour = surface[static_cast<std::size_t>(y) * fit.width + x];
                    const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                    check(colour < 16 && (inside || colour == 0), "a colour outside the picture or the 16",
                          terminal);
                }
        }
    }
    return 0;
}
