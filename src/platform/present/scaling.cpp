// SPDX-License-Identifier: GPL-2.0-or-later
#include "present/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
        const long window = pixel_under_centre(p, page, target);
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

int picture_limit(int page, int max_texture) {
    return max_texture > 0 ? std::min(kMaxScaleFactor * page, max_texture) : kMaxScaleFactor * page;
}

// a + (b - a) * weight / 256 in each of the three channels, rounded; opaque.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8;
    const std::uint32_t green = ((a & 0xFF00) * keep + (b & 0xFF00) * weight + 0x8000) >> 8;
    return 0xFF000000 | (red_blue & 0xFF00FF) | (green & 0xFF00);
}

} // namespace

Placement letterbox(int width, int height, int unit_width, int unit_height) {
    if (width <= 0 || height <= 0 || unit_width <= 0 || unit_height <= 0) return {};
    Placement p;
    // The picture's shape: width units * unit_width : height units * unit_height = 4 : 3. Compared
    // in integers: the narrower side decides.
    const long across = static_cast<long>(kScreenAspectY) * unit_width;
    const long down = static_cast<long>(kScreenAspectX) * unit_height;
    if (width * across <= height * down) {
        p.width = width;
        p.height = static_cast<int>(width * across / down);
    } else {
        p.height = height;
        p.width = static_cast<int>(height * down / across);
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

Size picture_size(const ScalePlan& plan, int max_texture_width, int max_texture_height) {
    const Placement& t = plan.target;
    if (t.width <= picture_limit(kPageWidth, max_texture_width) &&
        t.height <= picture_limit(kPageHeight, max_texture_height))
        return {t.width, t.height};
    return {kPageWidth * plan.factor_x, kPageHeight * plan.factor_y};
}

std::vector<AxisSample> sample_axis(int length, int page, int factor, bool smooth) {
    std::vector<AxisSample> samples(static_cast<std::size_t>(std::max(0, length)));
    const long texels = static_cast<long>(page) * factor;
    const long last = texels - 1;
    for (int i = 0; i < length; ++i) {
        AxisSample& s = samples[static_cast<std::size_t>(i)];
        if (!smooth) {
            const long texel = std::min(last, static_cast<long>(pixel_under_centre(i, length, texels)));
            s.first = s.second = static_cast<std::uint16_t>(texel / factor);
            continue;
        }
        // The centre of picture pixel i, in texels of the repeated page: (i + 0.5) * texels / length.
        const long centre = (2L * i + 1) * texels;
        const long twice_length = 2L * length;
        // Linear: between the texels whose centres lie either side of that point.
        const long from = std::max(0L, centre - length);
        long texel = std::min(last, from / twice_length);
        long weight = (from % twice_length * 256 + length) / twice_length;
        if (weight == 256) ++texel, weight = 0;
        texel = std::min(last, texel);
        const long next = std::min(last, texel + 1);
        s.first = static_cast<std::uint16_t>(texel / factor);
        s.second = static_cast<std::uint16_t>(next / factor);
        s.weight = s.first == s.second ? 0 : static_cast<std::uint16_t>(weight);
        if (s.weight == 0) s.second = s.first;
    }
    return samples;
}

void PictureDrawer::plan(const ScalePlan& plan, Size picture, const Colours& colours) {
    colours_of_ = &colours;
    const bool direct = picture.width == plan.target.width && picture.height == plan.target.height;
    // A picture of whole repeats is drawn as it is; one of the target's size takes the last step too.
    across_ = sample_axis(picture.width, kPageWidth, plan.factor_x, direct && plan.smooth);
    down_ = sample_axis(picture.height, kPageHeight, plan.factor_y, direct && plan.smooth);
    rows_.assign(2 * across_.size(), 0);
    cached_[0] = cached_[1] = -1;
    shown_in_.assign(kPageWidth, Span{});
    for (std::size_t i = 0; i < across_.size(); ++i)
        for (const std::uint16_t x : {across_[i].first, across_[i].second}) {
            Span& span = shown_in_[x];
            if (span.end == 0) span.first = static_cast<std::uint32_t>(i);
            span.end = static_cast<std::uint32_t>(i + 1);
        }
    repeat_ = across_.size() % kPageWidth == 0 ? across_.size() / kPageWidth : 0;
    for (std::size_t i = 0; i < across_.size() && repeat_ != 0; ++i)
        if (across_[i].first != i / repeat_ || across_[i].weight != 0) repeat_ = 0;
}

const std::uint32_t* PictureDrawer::page_row(const Page& page, int y) {
    for (int slot = 0; slot < 2; ++slot)
        if (cached_[slot] == y) return &rows_[static_cast<std::size_t>(slot) * across_.size()];
    const int slot = next_slot_;
    next_slot_ ^= 1;
    cached_[slot] = y;
    std::uint32_t* out = &rows_[static_cast<std::size_t>(slot) * across_.size()];
    const std::uint8_t* src = &page.pixels[static_cast<std::size_t>(y) * kPageWidth];
    if (repeat_ == 1) {
        row_to_argb(src, out, *colours_of_);
        return out;
    }
    row_to_argb(src, colours_.data(), *colours_of_);
    if (repeat_ != 0) {
        for (const std::uint32_t colour : colours_)
            for (std::size_t r = 0; r < repeat_; ++r)
                *out++ = colour;
        return out - across_.size();
    }
    for (const AxisSample& s : across_) {
        const std::uint32_t colour = colours_[s.first];
        *out++ = s.weight == 0 ? colour : mix(colour, colours_[s.second], s.weight);
    }
    return out - across_.size();
}

void PictureDrawer::draw_row(const Page& page, std::size_t j, std::uint8_t* base, int pitch) {
    const AxisSample& s = down_[j];
    auto* out = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(j) * pitch);
    if (s.weight == 0) {
        std::memcpy(out, page_row(page, s.first), across_.size() * sizeof(std::uint32_t));
        return;
    }
    const std::uint32_t* upper = page_row(page, s.first);
    const std::uint32_t* lower = page_row(page, s.second);
    // Only the columns showing a page pixel that differs between the two rows can be a mix.
    std::memcpy(out, upper, across_.size() * sizeof(std::uint32_t));
    const std::uint8_t* above = &page.pixels[static_cast<std::size_t>(s.first) * kPageWidth];
    const std::uint8_t* below = &page.pixels[static_cast<std::size_t>(s.second) * kPageWidth];
    // Sixteen columns at a time, as most of them are alike.
    static_assert(kPageWidth % 16 == 0);
    for (int block = 0; block < kPageWidth; block += 16) {
        if (std::memcmp(above + block, below + block, 16) == 0) continue;
        for (int x = block; x < block + 16; ++x) {
            if (above[x] == below[x]) continue;
            for (std::uint32_t i = shown_in_[x].first; i < shown_in_[x].end; ++i)
                out[i] = upper[i] == lower[i] ? upper[i] : mix(upper[i], lower[i], s.weight);
        }
    }
}

void PictureDrawer::draw(const Page& page, void* pixels, int pitch) {
    cached_[0] = cached_[1] = -1;
    for (std::size_t j = 0; j < down_.size(); ++j)
        draw_row(page, j, static_cast<std::uint8_t*>(pixels), pitch);
}

std::vector<PictureDrawer::Rows> PictureDrawer::draw_changed(const Page& page, const Page& before,
                                                             void* pixels, int pitch) {
    bool changed[kPageHeight];
    for (int y = 0; y < kPageHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kPageWidth;
        changed[y] = std::memcmp(&page.pixels[at], &before.pixels[at], kPageWidth) != 0;
    }
    cached_[0] = cached_[1] = -1;
    std::vector<Rows> drawn;
    for (std::size_t j = 0; j < down_.size(); ++j) {
        if (!changed[down_[j].first] && !changed[down_[j].second]) continue;
        draw_row(page, j, static_cast<std::uint8_t*>(pixels), pitch);
        const int row = static_cast<int>(j);
        if (!drawn.empty() && drawn.back().first + drawn.back().count == row)
            ++drawn.back().count;
        else
            drawn.push_back({row, 1});
    }
    return drawn;
}

Size initial_window_size(int usable_width, int usable_height) {
    constexpr int base_width = kSmallestWindow.width;
    constexpr int base_height = kSmallestWindow.height;
    const int room_x = usable_width - usable_width / 16;
    const int room_y = usable_height - usable_height / 16;
    const int times = std::max(1, std::min(room_x / base_width, room_y / base_height));
    return {base_width * times, base_height * times};
}

} // namespace platform
