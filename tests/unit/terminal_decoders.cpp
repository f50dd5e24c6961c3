// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_decoders.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "graphics/palette.h"

namespace terminal_test {

namespace {

using platform::kEgaPalette;

// Shifting by 16, 8 or 0 brings red, green or blue to the low byte, and the mask drops what is
// above it. The result is an int so that differences between channels can be negative.
int channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// The one of the 16 colours nearest to r, g, b (0-255), or kUnset when none is within `tolerance`
// in each channel.
std::uint8_t nearest_of_16(int r, int g, int b, int tolerance) {
    // A negative index means no candidate so far, so the first colour within tolerance is taken
    // whatever its distance.
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = kEgaPalette[static_cast<std::size_t>(i)];
        const int dr = std::abs(channel(c, 16) - r);
        const int dg = std::abs(channel(c, 8) - g);
        const int db = std::abs(channel(c, 0) - b);
        // The limit holds for each channel and not for the sum: with a tolerance of 3, a colour
        // off by 3 in all three passes, and one off by 4 in red alone does not.
        if (dr > tolerance || dg > tolerance || db > tolerance) continue;
        // The strict comparison leaves a tie with the lower index.
        if (best < 0 || dr + dg + db < best_distance) {
            best = i;
            best_distance = dr + dg + db;
        }
    }
    return best < 0 ? kUnset : static_cast<std::uint8_t>(best);
}

Picture failed(std::string why) {
    Picture p;
    p.error = std::move(why);
    return p;
}

// A decimal number at `at`, moving past it.
int number(std::string_view s, std::size_t& at) {
    // With no digit at `at` the result is 0 and `at` stays where it was. CellScreen::read compares
    // the two positions to tell a missing number from a written 0.
    int n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9')
        n = n * 10 + (s[at++] - '0');
    return n;
}

// The cursor move an image starts with, CSI H or CSI row;column H: the cell, from 0, and the
// bytes after it.
bool cursor_move(std::string_view& bytes, int& row, int& column) {
    if (bytes.substr(0, 2) != "\x1b[") return false;
    std::size_t at = 2;
    // A missing number or a 0 counts as 1, so CSI H gives cell 0, 0 and CSI 3;5H gives row 2,
    // column 4.
    row = std::max(1, number(bytes, at)) - 1;
    column = 0;
    if (at < bytes.size() && bytes[at] == ';') {
        ++at;
        column = std::max(1, number(bytes, at)) - 1;
    }
    if (at >= bytes.size() || bytes[at] != 'H') return false;
    // The view moves on only when the whole sequence has matched; on a false return row and column
    // may already be changed.
    bytes.remove_prefix(at + 1);
    return true;
}

} // namespace

// The header is read strictly in order: cursor move, DCS, 'q', raster attributes. These give the
// canvas its size, and the loop then draws with a current register, a column and a band. Only the
// closing ST leads to a picture without an error.
Picture decode_sixel(const std::string& text) {
    std::string_view s = text;
    int row = 0;
    int column = 0;
    if (!cursor_move(s, row, column)) return failed("no cursor move before the image");
    if (s.substr(0, 2) != "\x1bP") return failed("no DCS");
    // Parameters between the DCS and the 'q' are skipped unchecked.
    const std::size_t q = s.find('q');
    if (q == std::string_view::npos) return failed("no 'q'");
    std::size_t at = q + 1;
    if (at >= s.size() || s[at] != '"') return failed("no raster attributes");
    ++at;
    // The four numbers are the two of the pixel aspect ratio, which are read but not used, then
    // width and height.
    std::array<int, 4> raster{};
    for (int i = 0; i < 4; ++i) {
        raster[static_cast<std::size_t>(i)] = number(s, at);
        if (i < 3) {
            if (at >= s.size() || s[at] != ';') return failed("short raster attributes");
            ++at;
        }
    }
    Picture p;
    p.row = row;
    p.column = column;
    p.width = raster[2];
    p.height = raster[3];
    // Pixels start as kUnset, so a place no sixel covers can be told from one drawn in colour 0.
    p.pixels.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), kUnset);
    std::array<std::uint8_t, 256> registers;
    // No register has a colour until the data defines it. Drawing with an undefined one is refused
    // below, and that includes register 0, which is current before the first '#'.
    registers.fill(kUnset);
    int colour = 0;
    int x = 0;
    // The y of the top row of the current band; it grows by six, the height of a sixel.
    int band = 0;
    while (at < s.size()) {
        const char c = s[at];
        if (c == '\x1b') {
            // The whole remainder is compared, so the ST must also be the last two bytes of the
            // text.
            if (s.substr(at) != "\x1b\\") return failed("bytes after the image or a broken ST");
            return p;
        }
        if (c == '#') {
            ++at;
            // #5 alone selects register 5, while #5;2;r;g;b defines it as well; either way it
            // stays current for the data after it.
            colour = number(s, at);
            if (colour > 255) return failed("register past 255");
            if (at < s.size() && s[at] == ';') {
                ++at;
                if (number(s, at) != 2) return failed("a colour not in RGB");
                std::array<int, 3> rgb{};
                for (int& v : rgb) {
                    if (at >= s.size() || s[at] != ';') return failed("short colour");
                    ++at;
                    // RGB parts come as percentages, and the division rounds down: 33 becomes 84
                    // and 67 becomes 170.
                    v = number(s, at) * 255 / 100;
                }
                // Percent loses up to 1.3 of 255 each way.
                registers[static_cast<std::size_t>(colour)] = nearest_of_16(rgb[0], rgb[1], rgb[2], 3);
            }
            continue;
        }
        // A plain sixel is a run of one. After '!' and its number the code goes on to the sixel
        // below, so !12~ draws twelve full columns.
        int count = 1;
        if (c == '!') {
            ++at;
            count = number(s, at);
            if (at >= s.size()) return failed("a repeat at the end");
        } else if (c == '$') {
            // Back to the left edge of the same band, so that another colour can be drawn into it.
            x = 0;
            ++at;
            continue;
        } else if (c == '-') {
            x = 0;
            band += 6;
            ++at;
            continue;
        }
        const char sixel = s[at++];
        // '?' to '~' are 64 consecutive codes, one for each pattern of six bits once '?' is
        // subtracted.
        if (sixel < '?' || sixel > '~') return failed(std::string("not sixel data: ") + sixel);
        const std::uint8_t index = registers[static_cast<std::size_t>(colour)];
        if (index == kUnset) return failed("a register never defined");
        // The lowest bit is the top row: 'B' minus '?' is 3, which sets the first two rows of the
        // band. A '?' sets none but still moves x on.
        for (int n = 0; n < count; ++n, ++x)
            for (int r = 0; r < 6; ++r)
                if (((sixel - '?') >> r) & 1) {
                    // Only set bits are checked, so the last band may reach below the picture.
                    // With a height of 350 it starts at 348, and just its two lowest bits may be
                    // set.
                    if (x >= p.width || band + r >= p.height) return failed("drawn outside the raster");
                    const std::size_t i =
                        static_cast<std::size_t>(band + r) * static_cast<std::size_t>(p.width) +
                        static_cast<std::size_t>(x);
                    p.pixels[i] = index;
                }
    }
    return failed("no ST");
}

namespace {

// Strict decoding: whole groups of four, and padding only in the last two places of the last
// group. On failure `out` may keep the bytes of earlier groups.
bool base64_decode(std::string_view text, std::vector<std::uint8_t>& out) {
    static constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t word = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::size_t v = 0;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else {
                // A digit after '=' is refused, as in AB=C.
                if (pad > 0) return false;
                v = digits.find(c);
                if (v == std::string_view::npos) return false;
            }
            // A '=' adds six zero bits, which keeps the digits before it in place.
            word = (word << 6) | static_cast<std::uint32_t>(v);
        }
        // Each group gives three bytes less one for each '='. TWE= has the digits 19, 22 and 4 and
        // gives the two bytes of "Ma".
        out.push_back(static_cast<std::uint8_t>(word >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(word >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(word));
    }
    return true;
}

} // namespace

// The pieces are taken off the front one by one and their payloads joined. Only then is the whole
// decoded from base64, read as a PNG and matched to the 16 colours.
Picture decode_kitty(const std::string& text) {
    std::string_view s = text;
    int row = 0;
    int column = 0;
    if (!cursor_move(s, row, column)) return failed("no cursor move before the image");
    std::string payload;
    bool first = true;
    for (;;) {
        if (s.substr(0, 3) != "\x1b_G") return failed("no APC G");
        // Both searches start at the current piece, since earlier ones are already removed. A ';'
        // found beyond the ST belongs to a later piece, so this one has none.
        const std::size_t semicolon = s.find(';');
        const std::size_t end = s.find("\x1b\\");
        if (semicolon == std::string_view::npos || end == std::string_view::npos || end < semicolon)
            return failed("a piece without its ';' or ST");
        const std::string_view keys = s.substr(3, semicolon - 3);
        // The action and the format are asked of the first piece only; later ones need no more
        // than their m key.
        if (first &&
            (keys.find("a=T") == std::string_view::npos || keys.find("f=100") == std::string_view::npos))
            return failed("the first piece is no PNG to show");
        const std::string_view piece = s.substr(semicolon + 1, end - semicolon - 1);
        // The kitty protocol's limit for one chunk, counted in base64 characters.
        if (piece.size() > 4096) return failed("a piece of more than 4096 characters");
        payload += piece;
        s.remove_prefix(end + 2);
        first = false;
        // The last piece must say m=0, even when it is the only one; a piece with neither m=0 nor
        // m=1 is refused.
        if (keys.find("m=0") != std::string_view::npos) break;
        if (keys.find("m=1") == std::string_view::npos) return failed("a piece neither last nor with more");
    }
    if (!s.empty()) return failed("bytes after the last piece");
    if (payload.size() % 4 != 0) return failed("base64 not in groups of four");
    std::vector<std::uint8_t> png;
    if (!base64_decode(payload, png)) return failed("not base64");
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return failed(image.message);
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on both. RGB makes it three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return failed(image.message);
    Picture p;
    p.row = row;
    p.column = column;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    // PNG keeps colours exactly, so the tolerance is 0. A pixel that is none of the 16 becomes
    // kUnset and does not fail the decoding.
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = nearest_of_16(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0);
    return p;
}

namespace {

// The parts a character's foreground covers: 1 the upper left, 2 upper right, 4 lower left, 8
// lower right.
struct Block {
    const char* utf8;
    std::uint8_t mask;
};
// Each of the 16 masks from 0 to 15 appears once, so any mix of two colours in a cell has its
// character. The diagonal U+259A, for instance, is 1 | 8, or 9.
constexpr Block kBlocks[] = {
    {" ", 0},
    {"\u2580", 1 | 2},
    {"\u2584", 4 | 8},
    {"\u258C", 1 | 4},
    {"\u2590", 2 | 8},
    {"\u2588", 15},
    {"\u2598", 1},
    {"\u259D", 2},
    {"\u2596", 4},
    {"\u2597", 8},
    {"\u259A", 1 | 8},
    {"\u259E", 2 | 4},
    {"\u259B", 1 | 2 | 4},
    {"\u259C", 1 | 2 | 8},
    {"\u2599", 1 | 4 | 8},
    {"\u259F", 2 | 4 | 8},
};

// The 256 colours' own: the 16, the 6 x 6 x 6 cube, the greys.
void rgb_of_256(int n, int& r, int& g, int& b) {
    if (n < 16) {
        // Only the 16 colours' codes are meant to reach here through 30-37 and the like.
        r = g = b = -1000;
        // The value is so far from every channel that nearest_of_16 finds nothing, and sgr reports
        // an error.
        return;
    }
    if (n >= 232) {
        // The greys go up in steps of ten, from 8 at 232 to 238 at 255.
        r = g = b = 8 + 10 * (n - 232);
        return;
    }
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    // The cube counts in base 6 with blue fastest: 208 gives 192, whose digits 5, 2, 0 mean 255,
    // 135, 0.
    const int c = n - 16;
    r = levels[c / 36];
    g = levels[(c / 6) % 6];
    b = levels[c % 6];
}

// ANSI's order of the 16 colours (red 1, blue 4) to the EGA's.
constexpr std::array<std::uint8_t, 16> kEgaOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

} // namespace

// Four parts to a cell, all kUnset at first, so a cell never cleared or written stays visible as
// such.
CellScreen::CellScreen(int columns, int rows)
    : columns_(columns), rows_(rows), parts_(static_cast<std::size_t>(4 * columns * rows), kUnset) {}

// Numbers are applied from left to right to colours that last until changed, also across calls of
// read. Those before a bad number have already taken effect when this returns false.
bool CellScreen::sgr(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
        const int v = n[i];
        if (v == 0) {
            foreground_ = 7;
            background_ = 0;
        } else if (v >= 30 && v <= 37) {
            // Code 31, ANSI's red, looks up entry 1 and gives EGA colour 4; the bright 91 looks up
            // entry 9 and gives 12.
            foreground_ = kEgaOfAnsi[static_cast<std::size_t>(v - 30)];
        } else if (v >= 90 && v <= 97) {
            foreground_ = kEgaOfAnsi[static_cast<std::size_t>(v - 90 + 8)];
        } else if (v >= 40 && v <= 47) {
            background_ = kEgaOfAnsi[static_cast<std::size_t>(v - 40)];
        } else if (v >= 100 && v <= 107) {
            background_ = kEgaOfAnsi[static_cast<std::size_t>(v - 100 + 8)];
        } else if ((v == 38 || v == 48) && i + 1 < n.size()) {
            // 38 and 48 take the same forms and differ only in the colour they set.
            std::uint8_t& target = v == 38 ? foreground_ : background_;
            int r = 0, g = 0, b = 0;
            if (n[i + 1] == 5 && i + 2 < n.size()) {
                rgb_of_256(n[i + 2], r, g, b);
                // The 256 colours have fixed levels, so a near match within 25 a channel is
                // accepted; a true colour below must match exactly.
                target = nearest_of_16(r, g, b, 25);
                // Steps over the 5 and the index; the loop's own increment passes the 38 or 48.
                i += 2;
            } else if (n[i + 1] == 2 && i + 4 < n.size()) {
                target = nearest_of_16(n[i + 2], n[i + 3], n[i + 4], 0);
                i += 4;
            } else {
                error = "a colour of neither 256 nor true colour";
                return false;
            }
            if (target == kUnset) {
                error = "a colour none of the 16 is near";
                return false;
            }
        } else {
            error = "an unknown rendition " + std::to_string(v);
            return false;
        }
    }
    return true;
}

// A cell's parts lie in the order of the mask's bits: upper left, upper right, lower left, lower
// right. Mask 5, the left half, puts the foreground in parts 0 and 2 and the background in 1 and
// 3.
void CellScreen::put(std::uint8_t mask) {
    std::uint8_t* cell = &parts_[4 * (static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns_) +
                                      static_cast<std::size_t>(column_))];
    for (int k = 0; k < 4; ++k)
        cell[k] = (mask >> k) & 1 ? foreground_ : background_;
    // At the last column the cursor stays, as terminals do until the next character.
    if (column_ + 1 < columns_) ++column_;
}

// Cursor, colours and cells carry over from one call to the next, so a text may hold just the
// changes to a screen. An escape sequence must be complete within one text. After an error, what
// was drawn before it remains.
bool CellScreen::read(const std::string& text) {
    const std::string_view s = text;
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] == '\x1b') {
            if (at + 1 >= s.size() || s[at + 1] != '[') {
                error = "an escape that is no CSI";
                return false;
            }
            at += 2;
            std::vector<int> numbers;
            bool any = false;
            // At least one number is stored even when none is written, so CSI m arrives at sgr as
            // a single 0 and resets the colours.
            for (;;) {
                const std::size_t start = at;
                const int v = number(s, at);
                if (at > start) any = true;
                numbers.push_back(v);
                if (at < s.size() && s[at] == ';') {
                    ++at;
                    continue;
                }
                break;
            }
            if (at >= s.size()) {
                error = "a CSI cut off";
                return false;
            }
            const char final = s[at++];
            if (final == 'H') {
                // Without any digit the stored 0 stands for nothing written, and the row defaults
                // to 1.
                const int row = any ? numbers[0] : 1;
                const int column = numbers.size() > 1 ? numbers[1] : 1;
                // Checked while still counted from 1; put relies on the cursor being inside the
                // screen when it indexes the cells.
                if (row < 1 || row > rows_ || column < 1 || column > columns_) {
                    error = "the cursor put outside the screen";
                    return false;
                }
                row_ = row - 1;
                column_ = column - 1;
            } else if (final == 'J' && numbers.size() == 1 && numbers[0] == 2) {
                // Clearing fills with the current background, not always black, and leaves the
                // cursor where it is.
                std::fill(parts_.begin(), parts_.end(), background_);
            } else if (final == 'm') {
                if (!sgr(numbers)) return false;
            } else {
                error = std::string("an unknown CSI ") + final;
                return false;
            }
            continue;
        }
        bool known = false;
        for (const Block& block : kBlocks) {
            const std::string_view utf8 = block.utf8;
            // The comparison takes whole UTF-8 sequences, one byte for the space and three for a
            // block, and `at` moves by that length.
            if (s.substr(at, utf8.size()) == utf8) {
                put(block.mask);
                at += utf8.size();
                known = true;
                break;
            }
        }
        if (!known) {
            error = "a character that is no block at byte " + std::to_string(at);
            return false;
        }
    }
    return true;
}

// Lays the cells out as a picture of two by two pixels each: k / 2 is the row within the cell and
// k % 2 the column. Part 2 of the cell at row 1, column 3 lands at x 6, y 3.
Picture CellScreen::parts() const {
    Picture p;
    p.width = 2 * columns_;
    p.height = 2 * rows_;
    p.pixels.resize(parts_.size());
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            for (int k = 0; k < 4; ++k)
                p.pixels[static_cast<std::size_t>(2 * r + k / 2) * static_cast<std::size_t>(p.width) +
                         static_cast<std::size_t>(2 * c + k % 2)] =
                    parts_[4 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                static_cast<std::size_t>(c)) +
                           static_cast<std::size_t>(k)];
    return p;
}

// Builds on parts and joins each left and right pair, so a cell becomes one pixel wide and two
// high. A pair of different colours gives kUnset.
Picture CellScreen::halves() const {
    const Picture all = parts();
    Picture p;
    p.width = columns_;
    p.height = 2 * rows_;
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t left = all.at(2 * x, y);
            // A half-cell shows one colour, both its parts alike.
            p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                     static_cast<std::size_t>(x)] = left == all.at(2 * x + 1, y) ? left : kUnset;
        }
    return p;
}

} // namespace terminal_test
