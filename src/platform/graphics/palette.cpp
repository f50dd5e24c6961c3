// SPDX-License-Identifier: GPL-2.0-or-later
#include "graphics/palette.h"

#include <cstddef>

namespace platform {

void page_to_argb(const Page& page, void* out, int pitch) {
    auto* base = static_cast<std::uint8_t*>(out);
    for (int y = 0; y < kPageHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* src = &page.pixels[static_cast<std::size_t>(y * kPageWidth)];
        for (int x = 0; x < kPageWidth; ++x)
            row[x] = kEgaPalette[src[x] & 15];
    }
}

} // namespace platform
