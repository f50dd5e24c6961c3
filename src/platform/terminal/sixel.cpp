// SPDX-License-Identifier: GPL-2.0-or-later
// Sixel: bands of six pixel rows; in each band, for each colour in it, one character per column
// whose six bits say which of the band's pixels have that colour, runs of a character shortened to
// "!count".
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

class Sixel final : public Encoder {
  public:
    // The last row is left out of the image: an image reaching it would scroll the screen. It is
    // painted black instead, and the picture is centred on the whole terminal as far as the rows
    // above leave room.
    Fit fit(const TerminalSize& size) const override {
        const int image_rows = std::max(1, size.rows - 1);
        Fit fit = fit_pixels(size, image_rows);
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
    // Square pixels (9), pixels not given a colour left as they are (1): every pixel is given one.
    out += kDcs;
    out += "9;1q\"1;1;";
    put_number(width, out);
    out += ';';
    put_number(height, out);
    for (int i = 0; i < 16; ++i) {
        out += '#';
        put_number(i, out);
        out += ";2;";
        put_number(percent(kEgaPalette[static_cast<std::size_t>(i)], 16), out);
        out += ';';
        put_number(percent(kEgaPalette[static_cast<std::size_t>(i)], 8), out);
        out += ';';
        put_number(percent(kEgaPalette[static_cast<std::size_t>(i)], 0), out);
    }
    std::vector<std::uint8_t> bits(16 * static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += 6) {
        if (top > 0) out += '-';
        std::fill(bits.begin(), bits.end(), 0);
        std::array<bool, 16> present{};
        for (int r = 0; r < 6 && top + r < height; ++r) {
            const std::uint8_t* row =
                &surface[static_cast<std::size_t>(top + r) * static_cast<std::size_t>(width)];
            for (int x = 0; x < width; ++x) {
                const std::uint8_t c = row[x] & 15;
                bits[c * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] |=
                    static_cast<std::uint8_t>(1u << r);
                present[c] = true;
            }
        }
        bool first = true;
        for (int c = 0; c < 16; ++c) {
            if (!present[static_cast<std::size_t>(c)]) continue;
            if (!first) out += '$';
            first = false;
            out += '#';
            put_number(c, out);
            const std::uint8_t* line = &bits[static_cast<std::size_t>(c) * static_cast<std::size_t>(width)];
            // Trailing empty columns need not be sent.
            int end = width;
            while (end > 0 && line[end - 1] == 0)
                --end;
            for (int x = 0; x < end;) {
                int run = 1;
                while (x + run < end && line[x + run] == line[x])
                    ++run;
                put_run(static_cast<char>(63 + line[x]), run, out);
                x += run;
            }
        }
    }
    out += kStringEnd;
}

std::unique_ptr<Encoder> make_sixel(ColourDepth, bool) {
    return std::make_unique<Sixel>();
}

} // namespace platform
