// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/palette.h"

#include <cstddef>
#include <cstring>

namespace platform {

// Eight pixels at a time: where they are one colour, as most of a line drawing is, the colour is
// looked up once.
void row_to_argb(const std::uint8_t* row, std::uint32_t* out, const Colours& colours) {
    static_assert(kPageWidth % 8 == 0);
    for (int x = 0; x < kPageWidth; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight == (eight & 0xFFu) * 0x0101010101010101u) {
            const std::uint32_t colour = colours[row[x] & 15];
            for (int i = 0; i < 8; ++i)
                out[x + i] = colour;
        } else {
            for (int i = 0; i < 8; ++i)
                out[x + i] = colours[row[x + i] & 15];
        }
    }
}

void page_to_argb(const Page& page, void* out, int pitch) {
    auto* base = static_cast<std::uint8_t*>(out);
    for (int y = 0; y < kPageHeight; ++y)
        row_to_argb(&page.pixels[static_cast<std::size_t>(y * kPageWidth)],
                    reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch));
}

} // namespace platform
