// SPDX-License-Identifier: GPL-2.0-or-later
#include "present/png_image.h"

#include <png.h>

#include <array>
#include <csetjmp>

#include "graphics/palette.h"
#include "present/scaling.h"

namespace platform {

// Turns colour indices into a 4-bit palette PNG held in memory. encode_png passes a page on as it
// is or enlarges it first, encode_indexed_png takes raw indices, and both end in encode, which
// packs the pixels and drives libpng. The output arrives through append in a vector, while a
// libpng error jumps back into encode. An empty vector means failure.
static_assert(kPixelsPerUnitX * kScreenAspectX * kPageHeight == kPixelsPerUnitY * kScreenAspectY * kPageWidth,
              "the pixels per unit must give the page's pixels their shape on the 4:3 screen");

namespace {

// The io pointer is the vector that encode registers with png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng's own messages would go to standard error; a failure is reported by the caller.
void quiet(png_structp, png_const_charp) {}

// libpng requires that its error handler never return; the jump makes setjmp in encode yield 1,
// which leads to the clean-up there.
[[noreturn]] void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

} // namespace

namespace {

// Two pixels a byte, the left one in the high nibble.
std::vector<std::uint8_t> encode(const std::uint8_t* pixels, int width, int height, int level,
                                 PixelShape shape) {
    // Rounded up so that an odd width keeps its last pixel: 5 pixels take 3 bytes, the final low
    // nibble staying 0.
    const int row_bytes = (width + 1) / 2;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &packed[static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes)];
        rows[static_cast<std::size_t>(y)] = row;
        const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // The OR relies on packed starting at zero: indices 14 and 3 make the byte 0xE0, then
        // 0xE3.
        for (int x = 0; x < width; ++x)
            row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((src[x] & 15) << (x % 2 == 0 ? 4 : 0)));
    }
    std::array<png_color, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The cast keeps the low eight bits, so 0xFFAA5500 gives 0xAA, 0x55 and 0x00, and the
        // alpha is dropped.
        palette[i].red = static_cast<png_byte>(kEgaPalette[i] >> 16);
        palette[i].green = static_cast<png_byte>(kEgaPalette[i] >> 8);
        palette[i].blue = static_cast<png_byte>(kEgaPalette[i]);
    }
    std::vector<std::uint8_t> out;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    // Everything the encoder touches exists before this point, so a jump back skips no destructor.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, no_flush);
    // Level 0 leaves libpng's default compression in place; it does not ask for an uncompressed
    // picture.
    if (level > 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (shape.per_unit_x > 0)
        png_set_pHYs(png, info, shape.per_unit_x, shape.per_unit_y, PNG_RESOLUTION_UNKNOWN);
    // libpng keeps these row pointers rather than copying the pixels, so rows and packed must live
    // until the write is done.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::vector<std::uint8_t> encode_png(const Page& page, int width, int height) {
    if (width == kPageWidth && height == kPageHeight)
        return encode(page.pixels.data(), kPageWidth, kPageHeight, 0, pixel_shape(width, height));
    // The picture can only grow: a size below the page's on either axis gives the empty result.
    if (width < kPageWidth || height < kPageHeight) return {};
    // Each output pixel shows the page pixel under its centre.
    std::vector<std::uint8_t> enlarged(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int py = pixel_under_centre(y, height, kPageHeight);
        for (int x = 0; x < width; ++x)
            enlarged[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = page.get(pixel_under_centre(x, width, kPageWidth), py);
    }
    return encode(enlarged.data(), width, height, 0, pixel_shape(width, height));
}

// The caller supplies width times height bytes, one index each, of which the low four bits count.
std::vector<std::uint8_t> encode_indexed_png(const std::uint8_t* pixels, int width, int height, int level) {
    return encode(pixels, width, height, level, PixelShape{});
}

} // namespace platform
