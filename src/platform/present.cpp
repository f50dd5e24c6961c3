#include "present.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// How far inside its page pixel's run of texels a sample must fall to be read from that run
// alone, in texels: room for renderers that place their samples less exactly.
constexpr double kSampleMargin = 0.1;

// The least distance, in texels of a picture `factor` times the page's size, between the point
// where a linear step onto `target` pixels samples the pixel holding a page pixel's centre and the
// edge of the span where it mixes in nothing but that page pixel's texels.
double centre_margin(int target, int page, int factor) {
    double least = factor;
    const double texels_per_pixel = static_cast<double>(factor) * page / target;
    for (int p = 0; p < page; ++p) {
        const long window = (2L * p + 1) * target / (2L * page);
        const double sample = (static_cast<double>(window) + 0.5) * texels_per_pixel;
        const double first = static_cast<double>(p) * factor + 0.5;
        const double last = static_cast<double>(p) * factor + factor - 0.5;
        least = std::min({least, sample - first, last - sample});
    }
    return least;
}

int largest_factor(int page, int max_texture) {
    return max_texture > 0 ? std::min(kMaxScaleFactor, max_texture / page) : kMaxScaleFactor;
}

// The factor for one axis, or 0 when none will do.
int smooth_factor(int target, int page, int max_texture) {
    for (int factor = std::max(1, (target + page - 1) / page); factor <= largest_factor(page, max_texture);
         ++factor) {
        // A step of one window pixel per texel samples every texel at its centre.
        if (factor * page == target || centre_margin(target, page, factor) >= kSampleMargin) return factor;
    }
    return 0;
}

// The factor for one axis when the last step takes the nearest texel. A renderer that steps across
// in fixed point drifts by less of a page pixel over a larger picture, so it is at least 2.
int nearest_factor(int target, int page, int max_texture) {
    const int wanted = std::max(2, (target + page - 1) / page);
    return std::max(1, std::min(wanted, largest_factor(page, max_texture)));
}

} // namespace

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
    if (static_cast<long>(width) * kScreenAspectY <= static_cast<long>(height) * kScreenAspectX) {
        p.width = width;
        p.height = static_cast<int>(static_cast<long>(width) * kScreenAspectY / kScreenAspectX);
    } else {
        p.height = height;
        p.width = static_cast<int>(static_cast<long>(height) * kScreenAspectX / kScreenAspectY);
    }
    p.x = (width - p.width) / 2;
    p.y = (height - p.height) / 2;
    return p;
}

ScalePlan plan_scaling(int width, int height, int max_texture_width, int max_texture_height) {
    ScalePlan plan;
    plan.target = letterbox(width, height);
    if (plan.target.width <= 0 || plan.target.height <= 0) return plan;
    const int across = smooth_factor(plan.target.width, kPageWidth, max_texture_width);
    const int down = smooth_factor(plan.target.height, kPageHeight, max_texture_height);
    plan.smooth = across > 0 && down > 0;
    plan.factor_x = plan.smooth ? across : nearest_factor(plan.target.width, kPageWidth, max_texture_width);
    plan.factor_y = plan.smooth ? down : nearest_factor(plan.target.height, kPageHeight, max_texture_height);
    return plan;
}

Size initial_window_size(int usable_width, int usable_height) {
    constexpr int base_width = 640;
    constexpr int base_height = 480;
    const int room_x = usable_width - usable_width / 16;
    const int room_y = usable_height - usable_height / 16;
    const int times = std::max(1, std::min(room_x / base_width, room_y / base_height));
    return {base_width * times, base_height * times};
}

std::vector<std::uint32_t> draw_icon(const Page& page, int size) {
    int left = kPageWidth, top = kPageHeight, right = -1, bottom = -1;
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            if (page.get(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0 || size <= 0) return {};

    // A page pixel is this many times as tall as it is wide.
    constexpr double pixel_height =
        static_cast<double>(kScreenAspectY * kPageWidth) / (kScreenAspectX * kPageHeight);
    const double width = right - left + 1;
    const double height = (bottom - top + 1) * pixel_height;
    const int border = size / 16;
    const double scale = (size - 2 * border) / std::max(width, height);
    const double origin_x = (size - width * scale) / 2;
    const double origin_y = (size - height * scale) / 2;

    // Every lit page pixel votes for its colour in each icon pixel it covers, so that a line
    // thinner than an icon pixel still shows.
    const auto cell = [size](double at) { return std::clamp(static_cast<int>(std::floor(at)), 0, size - 1); };
    const auto cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint32_t> votes(cells * 16);
    for (int y = top; y <= bottom; ++y) {
        const double y0 = origin_y + (y - top) * pixel_height * scale;
        const double y1 = y0 + pixel_height * scale;
        for (int x = left; x <= right; ++x) {
            const std::uint8_t colour = page.get(x, y) & 15;
            if (colour == 0) continue;
            const double x0 = origin_x + (x - left) * scale;
            const double x1 = x0 + scale;
            for (int iy = cell(y0); iy <= std::max(cell(y0), cell(std::ceil(y1) - 1)); ++iy)
                for (int ix = cell(x0); ix <= std::max(cell(x0), cell(std::ceil(x1) - 1)); ++ix)
                    ++votes[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) + ix) * 16 +
                            colour];
        }
    }

    std::vector<std::uint32_t> icon(cells, kEgaPalette[0]);
    for (std::size_t i = 0; i < cells; ++i) {
        std::size_t best = 0;
        for (std::size_t colour = 1; colour < 16; ++colour)
            if (votes[i * 16 + colour] > 0 && votes[i * 16 + colour] >= votes[i * 16 + best]) best = colour;
        icon[i] = kEgaPalette[best];
    }
    return icon;
}

} // namespace platform
