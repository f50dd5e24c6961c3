#include "present.h"

#include <cstring>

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

Placement letterbox(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    Placement p;
    // Compare width / height with 4 / 3 in integers: the narrower side decides.
    if (static_cast<long>(width) * 3 <= static_cast<long>(height) * 4) {
        p.width = width;
        p.height = static_cast<int>(static_cast<long>(width) * 3 / 4);
    } else {
        p.height = height;
        p.width = static_cast<int>(static_cast<long>(height) * 4 / 3);
    }
    p.x = (width - p.width) / 2;
    p.y = (height - p.height) / 2;
    return p;
}

} // namespace platform
