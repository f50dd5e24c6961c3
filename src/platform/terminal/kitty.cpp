// SPDX-License-Identifier: GPL-2.0-or-later
// kitty's graphics protocol: the picture as a PNG file, in base64, in pieces of at most 4,096
// characters, each piece an escape sequence of its own.
#include "control_sequences.h"
#include "encoders.h"
#include "present/png_image.h"

namespace platform {

namespace {

void base64(const std::uint8_t* data, std::size_t size, std::string& out) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t a = data[i];
        const std::uint32_t b = i + 1 < size ? data[i + 1] : 0;
        const std::uint32_t c = i + 2 < size ? data[i + 2] : 0;
        const std::uint32_t word = (a << 16) | (b << 8) | c;
        out += digits[(word >> 18) & 63];
        out += digits[(word >> 12) & 63];
        out += i + 1 < size ? digits[(word >> 6) & 63] : '=';
        out += i + 2 < size ? digits[word & 63] : '=';
    }
}

// Speed over size: the picture is mostly black and compresses well at any level.
constexpr int kCompression = 1;
constexpr std::size_t kPiece = 4096;

// Takes every kitty image off the screen.

class Kitty final : public Encoder {
  public:
    Fit fit(const TerminalSize& size) const override { return fit_pixels(size, size.rows); }
    void encode(const std::vector<std::uint8_t>& surface, const Fit& fit, std::string& out) override {
        put_cursor_at(fit.row, fit.column, out);
        encode_kitty(surface, fit.width, fit.height, out);
    }
    std::string_view leave() const override { return kDeleteImages; }
};

} // namespace

bool encode_kitty(const std::vector<std::uint8_t>& surface, int width, int height, std::string& out) {
    const std::vector<std::uint8_t> png = encode_indexed_png(surface.data(), width, height, kCompression);
    if (png.empty()) return false;
    std::string text;
    base64(png.data(), png.size(), text);
    // PNG (f=100), transmitted and shown (a=T) as image 1, no answers (q=2), the cursor left where
    // it is (C=1), so that an image reaching the last row scrolls nothing.
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const bool more = at + kPiece < text.size();
        out += kApc;
        out += at == 0 ? "Ga=T,f=100,i=1,q=2,C=1," : "G";
        out += more ? "m=1;" : "m=0;";
        out.append(text, at, kPiece);
        out += kStringEnd;
    }
    return true;
}

std::unique_ptr<Encoder> make_kitty(ColourDepth, bool) {
    return std::make_unique<Kitty>();
}

} // namespace platform
