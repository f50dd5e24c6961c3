// SPDX-License-Identifier: GPL-2.0-or-later
// The original keyboard's codes for what has no character of its own. Such a key reads as two
// codes: 0, then the number given here (its scan code, or the code of the combination). Every
// screen's key decoding takes its numbers from here.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// clang-format off
enum class Key { f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
                 home, up, pgup, left, center, right, end, down, pgdn, ins, del };
// clang-format on

struct KeyCodes {
    std::uint8_t plain, shifted, control, alternate;
};

constexpr KeyCodes codes_of(Key key) {
    const int k = static_cast<int>(key);
    if (key <= Key::f10) {
        const auto n = static_cast<std::uint8_t>(k);
        return {static_cast<std::uint8_t>(59 + n), static_cast<std::uint8_t>(84 + n),
                static_cast<std::uint8_t>(94 + n), static_cast<std::uint8_t>(104 + n)};
    }
    switch (key) {
    case Key::f11: return {133, 135, 137, 139};
    case Key::f12: return {134, 136, 138, 140};
    case Key::home: return {71, 71, 119, 71};
    case Key::up: return {72, 72, 72, 72};
    case Key::pgup: return {73, 73, 132, 73};
    case Key::left: return {75, 75, 115, 75};
    case Key::center: return {76, 76, 76, 76};
    case Key::right: return {77, 77, 116, 77};
    case Key::end: return {79, 79, 117, 79};
    case Key::down: return {80, 80, 80, 80};
    case Key::pgdn: return {81, 81, 118, 81};
    case Key::ins: return {82, 82, 82, 82};
    default: return {83, 83, 83, 83};
    }
}

// The code of a key with modifiers: of several, Alt wins over Ctrl and Ctrl over Shift, as on the
// original keyboard.
constexpr std::uint8_t code_of(Key key, bool shift, bool ctrl, bool alt) {
    const KeyCodes c = codes_of(key);
    return alt ? c.alternate : ctrl ? c.control : shift ? c.shifted : c.plain;
}

// The code of Alt with the key that types `c` on the original keyboard: a letter (either case), a
// top-row digit, minus or equals; 0 for a key that has no Alt code.
constexpr std::uint8_t alt_code(char c) {
    // The scan codes of the letter keys, A to Z.
    constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
    if (c == '0') return 129;
    if (c == '-') return 130;
    if (c == '=') return 131;
    return 0;
}

// Ctrl+2, the NUL character, reads as two codes: 0, then this.
inline constexpr std::uint8_t kCtrlTwo = 3;

// The codes of Ctrl with the key that types `c`: a letter gives 1-26, [ \ ] 27-29, 6 (or ^) 30,
// minus (or _) 31, and 2 (or @) the two codes 0, kCtrlTwo; a key with no Ctrl code gives none.
inline void put_control_codes(int c, std::vector<std::uint8_t>& out) {
    if (c >= 'a' && c <= 'z') {
        out.push_back(static_cast<std::uint8_t>(c - 'a' + 1));
        return;
    }
    switch (c) {
    case '[': out.push_back(27); break;
    case '\\': out.push_back(28); break;
    case ']': out.push_back(29); break;
    case '2':
    case '@': out.insert(out.end(), {0, kCtrlTwo}); break;
    case '6':
    case '^': out.push_back(30); break;
    case '-':
    case '_': out.push_back(31); break;
    default: break;
    }
}

inline constexpr std::uint8_t kAltBackspace = 14;
inline constexpr std::uint8_t kShiftTab = 15;

} // namespace platform
