// SPDX-License-Identifier: GPL-2.0-or-later
// Sixel: bands of six pixel rows; in each band, for each colour in it, one character per column
// whose six bits say which of the band's pixels have that colour, runs of a character shortened to
// "!count". Each band is first painted black whole, in one run ("!width~"): mlterm and foot show
// their own background where no sixel is drawn, whatever the image's background is said to be, so
// black is drawn as a colour, under the others. The stretches of each other colour a band holds
// are then laid one after another along its line, several colours on one pass, so that a return
// to the line start ('$') comes only where stretches overlap.
#include <algorithm>
#include <array>

#include "control_sequences.h"
#include "encoders.h"
#include "graphics/palette.h"

namespace platform {

namespace {

void put_number(int n, std::string& out) {
    out += std::to_string(n);
}

void put_run(char c, int count, std::string& out) {
    if (count >= 4) {
        out += '!';
        put_number(count, out);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(count), c);
    }
}

// A colour channel in the percent sixel colours are given in.
int percent(std::uint32_t argb, int shift) {
    return static_cast<int>(((argb >> shift) & 0xFF) * 100 + 127) / 255;
}

// Register `colour` given its colour.
void put_register(int colour, std::string& out) {
    const std::uint32_t argb = kEgaPalette[static_cast<std::size_t>(colour)];
    out += '#';
    put_number(colour, out);
    out += ";2;";
    put_number(percent(argb, 16), out);
    out += ';';
    put_number(percent(argb, 8), out);
    out += ';';
    put_number(percent(argb, 0), out);
}

// Columns first to last - 1 of a band where one colour has pixels, empty columns within it fewer
// than kGapSplit.
struct Stretch {
    int first;
    int last;
    int colour;
};

// An empty gap this long in a colour's line ends a stretch: the gap is then free for other colours.
constexpr int kGapSplit = 8;

void add_stretches(const std::uint8_t* line, int width, int colour, std::vector<Stretch>& out) {
    int x = 0;
    for (;;) {
        while (x < width && line[x] == 0)
            ++x;
        if (x == width) return;
        const int first = x;
        int last = x;
        while (x < width && x - last < kGapSplit) {
            if (line[x] != 0) last = x + 1;
            ++x;
        }
        out.push_back({first, last, colour});
        x = last;
    }
}

void put_sixels(const std::uint8_t* line, int first, int last, std::string& out) {
    for (int x = first; x < last;) {
        int run = 1;
        while (x + run < last && line[x + run] == line[x])
            ++run;
        put_run(static_cast<char>(63 + line[x]), run, out);
        x += run;
    }
}

class Sixel final : public Encoder {
  public:
    // The last row is left out of the image: an image reaching it would scroll the screen. It is
    // painted black instead, and the picture is centred on the whole terminal as far as the rows
    // above leave room. The image is no larger than the terminal says it draws (xterm draws none
    // larger than its maxGraphicSize, 1000 x 1000 by default): a larger terminal shows it in its
    // middle.
    Fit fit(const TerminalSize& size) const override {
        const int image_rows = std::max(1, size.rows - 1);
        Fit fit = fit_pixels(size, image_rows, size.sixel_width, size.sixel_height);
        if (fit.row != 0 || size.rows < 2) return fit;
        const int cell_height = fit.height / image_rows;
        const int centred = (fit.height + cell_height - fit.picture.height) / 2;
        fit.picture.y = std::clamp(centred, fit.picture.y, fit.height - fit.picture.height);
        fit.spare_row = size.rows - 1;
        return fit;
    }
    void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, std::string& out) override {
        put_cursor_at(fit.row, fit.column, out);
        encode_sixel(surface, fit.width, fit.height, out);
    }
};

} // namespace

void encode_sixel(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out) {
    // The bands first, to learn the colours used: every register is given its colour before the
    // first sixel (xterm 379 drew some pixels of a register defined later in another colour).
    std::string bands;
    std::array<bool, 16> used{true};
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> bits(16 * w);
    std::vector<Stretch> stretches;
    std::vector<bool> sent;
    int selected = -1; // the register sixels are drawn in now
    for (int top = 0; top < height; top += 6) {
        std::fill(bits.begin(), bits.end(), 0);
        std::array<bool, 16> present{};
        for (int r = 0; r < 6 && top + r < height; ++r) {
            const std::uint8_t* row = &surface[static_cast<std::size_t>(top + r) * w];
            for (std::size_t x = 0; x < w; ++x) {
                bits[(row[x] & 15) * w + x] |= static_cast<std::uint8_t>(1u << r);
                present[row[x] & 15] = true;
            }
        }
        if (top > 0) bands += '-';
        if (selected != 0) bands += "#0";
        selected = 0;
        const int rows = std::min(6, height - top);
        put_run(static_cast<char>(63 + (1 << rows) - 1), width, bands);
        stretches.clear();
        for (int c = 1; c < 16; ++c)
            if (present[static_cast<std::size_t>(c)])
                add_stretches(&bits[static_cast<std::size_t>(c) * w], width, c, stretches);
        std::sort(stretches.begin(), stretches.end(),
                  [](const Stretch& a, const Stretch& b) { return a.first < b.first; });
        if (!stretches.empty()) bands += '$';
        // Pass after pass along the band's line, each taking the stretches that start after the last.
        sent.assign(stretches.size(), false);
        for (std::size_t left = stretches.size(); left > 0;) {
            int x = 0;
            for (std::size_t i = 0; i < stretches.size(); ++i) {
                const Stretch& s = stretches[i];
                if (sent[i] || s.first < x) continue;
                sent[i] = true;
                --left;
                put_run('?', s.first - x, bands);
                if (s.colour != selected) {
                    bands += '#';
                    put_number(s.colour, bands);
                    selected = s.colour;
                    used[static_cast<std::size_t>(s.colour)] = true;
                }
                put_sixels(&bits[static_cast<std::size_t>(s.colour) * w], s.first, s.last, bands);
                x = s.last;
            }
            if (left > 0) bands += '$';
        }
    }
    // Square pixels (9); every pixel is drawn, so the background (0) is never seen.
    out += kDcs;
    out += "9;0q\"1;1;";
    put_number(width, out);
    out += ';';
    put_number(height, out);
    for (int c = 0; c < 16; ++c)
        if (used[static_cast<std::size_t>(c)]) put_register(c, out);
    out += bands;
    out += kStringEnd;
}

bool sixel_too_small(const TerminalSize& size) {
    const auto page_pixels_shown = [](const Fit& fit) {
        return static_cast<long>(std::min(fit.picture.width, kPageWidth)) *
               std::min(fit.picture.height, kPageHeight);
    };
    return page_pixels_shown(Sixel().fit(size)) < page_pixels_shown(fit_cells(size, 2, 2));
}

std::unique_ptr<Encoder> make_sixel(ColourDepth, bool) {
    return std::make_unique<Sixel>();
}

} // namespace platform
