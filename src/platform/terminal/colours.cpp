// SPDX-License-Identifier: GPL-2.0-or-later
#include "colours.h"

#include <array>
#include <cstdio>

#include "control_sequences.h"
#include "graphics/palette.h"

namespace platform {

namespace {

// The terminal's 16 colours are in ANSI order (red 1, blue 4); the page's are in the EGA's.
constexpr std::array<int, 16> kAnsiOfEga = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The 256-colour palette's nearest entry: its 6 x 6 x 6 cube (levels 0, 95, 135, 175, 215, 255)
// or its 24 greys (8, 18, ... 238).
int nearest_256(std::uint32_t argb) {
    // The top byte (alpha) plays no part in the match.
    const int rgb[3] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                        static_cast<int>(argb & 0xFF)};
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    int best = 0;
    // Negative until the first entry is measured, so that one is taken whatever its distance.
    long best_distance = -1;
    const auto consider = [&](int index, int r, int g, int b) {
        const long d = static_cast<long>(r - rgb[0]) * (r - rgb[0]) +
                       static_cast<long>(g - rgb[1]) * (g - rgb[1]) +
                       static_cast<long>(b - rgb[2]) * (b - rgb[2]);
        // A strict comparison: on a tie the entry considered first stays, a cube entry before a
        // grey.
        if (best_distance < 0 || d < best_distance) {
            best = index;
            best_distance = d;
        }
    };
    // Entries 0 to 15 are passed over, since a terminal may show them in other colours
    // (ega_palette resets them). For (170, 85, 0) the nearest levels are 175, 95 and 0, so 16 + 36
    // * 3 + 6 * 1 + 0 = 130.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                consider(16 + 36 * r + 6 * g + b, levels[r], levels[g], levels[b]);
    for (int i = 0; i < 24; ++i)
        consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return best;
}

} // namespace

void put_colour(ColourDepth depth, bool foreground, std::uint8_t index, std::string& out) {
    // Only the low four bits count, so both table lookups stay in range: 17 gives colour 1.
    const std::uint32_t argb = kEgaPalette[index & 15];
    out += kCsi;
    switch (depth) {
    case ColourDepth::truecolor:
        out += foreground ? "38;2;" : "48;2;";
        out += std::to_string((argb >> 16) & 0xFF) + ';' + std::to_string((argb >> 8) & 0xFF) + ';' +
               std::to_string(argb & 0xFF);
        break;
    case ColourDepth::colours256:
        out += foreground ? "38;5;" : "48;5;";
        out += std::to_string(nearest_256(argb));
        break;
    case ColourDepth::colours16: {
        const int ansi = kAnsiOfEga[index & 15];
        // The bright eight have codes of their own, 90 to 97 and 100 to 107: the page's 12 is ANSI
        // 9, so 60 + 9 - 8 = 61 gives 91 as foreground, 101 as background.
        out += std::to_string((foreground ? 30 : 40) + (ansi < 8 ? ansi : 60 + ansi - 8));
        break;
    }
    }
    out += 'm';
}

std::string palette_given_back(const std::array<std::string, 16>& reported) {
    std::string set(kSetPalette);
    std::string reset(kResetPalette);
    for (std::size_t n = 0; n < reported.size(); ++n) {
        // Each entry joins exactly one of the two sequences, so a single call restores all 16.
        std::string& out = reported[n].empty() ? reset : set;
        out += ';';
        out += std::to_string(n);
        if (!reported[n].empty()) out += ';' + reported[n];
    }
    std::string out;
    if (set.size() > kSetPalette.size()) out += set + std::string(kStringEnd);
    // A reset that lists no entry would reset the whole palette, so it goes out only when an entry
    // was added.
    if (reset.size() > kResetPalette.size()) out += reset + std::string(kStringEnd);
    return out;
}

std::string ega_palette() {
    std::string out(kSetPalette);
    for (std::size_t ega = 0; ega < 16; ++ega) {
        const std::uint32_t argb = kEgaPalette[ega];
        char entry[32];
        // Placed through the table put_colour uses for 16 colours, so the two agree: the page's 1
        // is written to entry 4.
        std::snprintf(entry, sizeof entry, ";%d;rgb:%02x/%02x/%02x", kAnsiOfEga[ega], (argb >> 16) & 0xFFu,
                      (argb >> 8) & 0xFFu, argb & 0xFFu);
        out += entry;
    }
    return out + std::string(kStringEnd);
}

} // namespace platform
