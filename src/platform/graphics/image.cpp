// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/image.h"

#include <algorithm>

namespace platform {
namespace {

using i64 = std::int64_t;

// Converts rectangles of page pixels to planar bit images and back. All three public functions
// share one layout, so a change to the header, row padding or plane order must reach each of them.
// put_image takes the picture's size from the two words get_image stored, not from its caller.
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kSpareBytes = 2;
constexpr int kPlanes = 4;

// Rounds up to whole bytes: 153 pixels give 160 / 8 = 20.
std::size_t plane_row_bytes(i64 width) {
    return static_cast<std::size_t>((width + 7) / 8);
}

void put_word(std::uint8_t* out, i64 value) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int get_word(const std::uint8_t* in) {
    return in[0] | (in[1] << 8);
}

} // namespace

std::size_t image_size(int left, int top, int right, int bottom) {
    // Widened before subtracting, so extreme corners cannot overflow int; reversed corners count
    // as 0.
    const i64 width = std::max<i64>(i64{right} - left + 1, 0);
    const i64 height = std::max<i64>(i64{bottom} - top + 1, 0);
    // For 153 x 98: 4 + 98 * 4 * 20 + 2 = 7846.
    return kHeaderBytes + static_cast<std::size_t>(height) * kPlanes * plane_row_bytes(width) + kSpareBytes;
}

void get_image(const Page& page, int left, int top, int right, int bottom, std::uint8_t* buffer) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    put_word(buffer, width - 1);
    put_word(buffer + 2, height - 1);
    std::uint8_t* out = buffer + kHeaderBytes;
    const std::size_t row_bytes = plane_row_bytes(width);
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < kPlanes; ++plane) {
            // Bits are only ORed in below, so old buffer contents must be cleared first; this also
            // zeroes the padding bits.
            std::fill(out, out + row_bytes, std::uint8_t{0});
            for (int column = 0; column < width; ++column) {
                if ((page.get(left + column, top + row) >> plane) & 1)
                    out[column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
            }
            out += row_bytes;
        }
    }
}

void put_image(Page& page, const Rect& clip, int left, int top, const std::uint8_t* buffer) {
    const int width = get_word(buffer) + 1;
    const int height = get_word(buffer + 2) + 1;
    const std::size_t row_bytes = plane_row_bytes(width);
    const std::uint8_t* rows = buffer + kHeaderBytes;

    // Starting no lower than left and top keeps the buffer offsets below from going negative; an
    // empty overlap runs no loop.
    const i64 x_from = std::max<i64>({left, clip.left, 0});
    const i64 x_to = std::min<i64>({i64{left} + width - 1, clip.right, kPageWidth - 1});
    const i64 y_from = std::max<i64>({top, clip.top, 0});
    const i64 y_to = std::min<i64>({i64{top} + height - 1, clip.bottom, kPageHeight - 1});
    for (i64 y = y_from; y <= y_to; ++y) {
        // Counted from the unclipped top: with top = -3, page row 0 reads picture row 3.
        const std::uint8_t* planes = rows + static_cast<std::size_t>(y - top) * kPlanes * row_bytes;
        for (i64 x = x_from; x <= x_to; ++x) {
            const auto column = static_cast<std::size_t>(x - left);
            // Column 10 is tested in byte 1 with mask 0x20.
            const unsigned mask = 0x80u >> (column % 8);
            unsigned colour = 0;
            for (int plane = 0; plane < kPlanes; ++plane)
                if (planes[static_cast<std::size_t>(plane) * row_bytes + column / 8] & mask)
                    colour |= 1u << plane;
            page.set(static_cast<int>(x), static_cast<int>(y), static_cast<std::uint8_t>(colour));
        }
    }
}

} // namespace platform
