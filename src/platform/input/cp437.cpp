// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/cp437.h"

#include <array>

namespace platform {

namespace {

// The characters of codes 128-255, in code order.
constexpr std::array<char16_t, 128> upper_half = {
    // 128
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7', //
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5', //
    // 144
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', //
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192', //
    // 160
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', //
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB', //
    // 176
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556', //
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510', //
    // 192
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F', //
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567', //
    // 208
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', //
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580', //
    // 224
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', //
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229', //
    // 240
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248', //
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0', //
};

// True for 0x80 to 0xBF, the bytes whose top two bits are 10. A sequence may carry on only with
// these.
bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

// Printable ASCII is its own code. Anything else is searched for in `upper_half`, where the index
// plus 128 is the code: U+00E9 stands at index 2 and gives 130. Control characters and 127 give
// -1.
int unicode_to_cp437(char32_t c) {
    if (c >= 32 && c < 127) return static_cast<int>(c);
    if (c < 0xA0 || c > 0xFFFF) return -1;
    for (std::size_t i = 0; i < upper_half.size(); ++i) {
        if (upper_half[i] == c) return static_cast<int>(128 + i);
    }
    return -1;
}

// On failure `used` counts the lead and the continuation bytes accepted before the fault, so a
// caller that skips `used` bytes resumes at the byte that broke the sequence. For E2 82 41 the
// result is -1 with `used` 2, and the 41 is then read as 'A'.
long decode_utf8(const unsigned char* s, int length, int& used) {
    used = 1;
    if (length <= 0) return -1;
    const unsigned char lead = s[0];
    if (lead < 0x80) return lead;

    int extra = 0;
    long value = 0;
    // The range the second byte must lie in: narrower than 80-BF for the leads whose full range
    // would allow an overlong form, a surrogate or a value past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to the failure below, as do
    // stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        // E0 80 would begin a value under U+0800, which fits in two bytes; ED A0 would begin the
        // surrogate U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }

    for (int i = 1; i <= extra; ++i) {
        // Checked before the read, so a sequence cut short by the end of the buffer never reads
        // past it.
        if (i >= length) return -1;
        const unsigned char b = s[i];
        if (!is_continuation(b) || (i == 1 && (b < low || b > high))) return -1;
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
        used = i + 1;
    }
    return value;
}

} // namespace platform
