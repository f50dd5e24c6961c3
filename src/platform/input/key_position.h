// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the PC keyboard by their place on it, whatever the layout prints on them. Each is
// numbered by the scan code it sends (set 1); the keys added by the enhanced keyboard, which send
// 0xE0 first, by 0xE000 and their second byte. So a system that reports scan codes (the Windows
// console, Linux's input layer for the main block) needs next to no table, and every screen names
// a key by one of these before the keyboard model turns it into the original keyboard's codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// clang-format off
enum class KeyPosition : std::uint16_t {
    none = 0,
    escape = 0x01,
    digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
    minus, equal, backspace, tab,
    q, w, e, r, t, y, u, i, o, p, bracket_left, bracket_right, enter, ctrl_left,
    a, s, d, f, g, h, j, k, l, semicolon, quote, backquote, shift_left, backslash,
    z, x, c, v, b, n, m, comma, period, slash, shift_right, keypad_multiply, alt_left, space, caps_lock,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, num_lock, scroll_lock,
    keypad_7, keypad_8, keypad_9, keypad_subtract, keypad_4, keypad_5, keypad_6, keypad_add,
    keypad_1, keypad_2, keypad_3, keypad_0, keypad_decimal,
    intl_backslash = 0x56, f11, f12,
    keypad_enter = 0xE01C, ctrl_right = 0xE01D, keypad_divide = 0xE035, print_screen = 0xE037,
    alt_right = 0xE038,
    home = 0xE047, up, page_up, left = 0xE04B, right = 0xE04D, end = 0xE04F, down, page_down, insert, del,
    meta_left = 0xE05B, meta_right, context_menu,
};
// clang-format on

// One row of a screen's table from its own names of keys to positions.
template <typename Name> struct NamedPosition {
    Name name;
    KeyPosition position;
};

// The position a screen's table gives the name, or none.
template <typename Name, std::size_t N>
constexpr KeyPosition position_named(const NamedPosition<Name> (&table)[N], const Name& name) {
    for (const NamedPosition<Name>& row : table)
        if (row.name == name) return row.position;
    return KeyPosition::none;
}

} // namespace platform
