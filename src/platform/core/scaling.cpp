#include "scaling.h"

#include <algorithm>
#include <cmath>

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

} // namespace platform
