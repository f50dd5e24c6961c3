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

// Every key: its name and its scan code. The enum and the list of every position are made of it.
// clang-format off
#define ZIZE_KEY_POSITIONS(KEY) \
    KEY(escape, 0x01) KEY(digit1, 0x02) KEY(digit2, 0x03) KEY(digit3, 0x04) KEY(digit4, 0x05) \
    KEY(digit5, 0x06) KEY(digit6, 0x07) KEY(digit7, 0x08) KEY(digit8, 0x09) KEY(digit9, 0x0A) \
    KEY(digit0, 0x0B) KEY(minus, 0x0C) KEY(equal, 0x0D) KEY(backspace, 0x0E) KEY(tab, 0x0F) KEY(q, 0x10) \
    KEY(w, 0x11) KEY(e, 0x12) KEY(r, 0x13) KEY(t, 0x14) KEY(y, 0x15) KEY(u, 0x16) KEY(i, 0x17) \
    KEY(o, 0x18) KEY(p, 0x19) KEY(bracket_left, 0x1A) KEY(bracket_right, 0x1B) KEY(enter, 0x1C) \
    KEY(ctrl_left, 0x1D) KEY(a, 0x1E) KEY(s, 0x1F) KEY(d, 0x20) KEY(f, 0x21) KEY(g, 0x22) KEY(h, 0x23) \
    KEY(j, 0x24) KEY(k, 0x25) KEY(l, 0x26) KEY(semicolon, 0x27) KEY(quote, 0x28) KEY(backquote, 0x29) \
    KEY(shift_left, 0x2A) KEY(backslash, 0x2B) KEY(z, 0x2C) KEY(x, 0x2D) KEY(c, 0x2E) KEY(v, 0x2F) \
    KEY(b, 0x30) KEY(n, 0x31) KEY(m, 0x32) KEY(comma, 0x33) KEY(period, 0x34) KEY(slash, 0x35) \
    KEY(shift_right, 0x36) KEY(keypad_multiply, 0x37) KEY(alt_left, 0x38) KEY(space, 0x39) \
    KEY(caps_lock, 0x3A) KEY(f1, 0x3B) KEY(f2, 0x3C) KEY(f3, 0x3D) KEY(f4, 0x3E) KEY(f5, 0x3F) \
    KEY(f6, 0x40) KEY(f7, 0x41) KEY(f8, 0x42) KEY(f9, 0x43) KEY(f10, 0x44) KEY(num_lock, 0x45) \
    KEY(scroll_lock, 0x46) KEY(keypad_7, 0x47) KEY(keypad_8, 0x48) KEY(keypad_9, 0x49) \
    KEY(keypad_subtract, 0x4A) KEY(keypad_4, 0x4B) KEY(keypad_5, 0x4C) KEY(keypad_6, 0x4D) \
    KEY(keypad_add, 0x4E) KEY(keypad_1, 0x4F) KEY(keypad_2, 0x50) KEY(keypad_3, 0x51) KEY(keypad_0, 0x52) \
    KEY(keypad_decimal, 0x53) KEY(intl_backslash, 0x56) KEY(f11, 0x57) KEY(f12, 0x58) \
    KEY(keypad_enter, 0xE01C) KEY(ctrl_right, 0xE01D) KEY(keypad_divide, 0xE035) KEY(print_screen, 0xE037) \
    KEY(alt_right, 0xE038) KEY(home, 0xE047) KEY(up, 0xE048) KEY(page_up, 0xE049) KEY(left, 0xE04B) \
    KEY(right, 0xE04D) KEY(end, 0xE04F) KEY(down, 0xE050) KEY(page_down, 0xE051) KEY(insert, 0xE052) \
    KEY(del, 0xE053) KEY(meta_left, 0xE05B) KEY(meta_right, 0xE05C) KEY(context_menu, 0xE05D)
// clang-format on

enum class KeyPosition : std::uint16_t {
    none = 0,
#define ZIZE_KEY_ENUMERATOR(name, code) name = code,
    ZIZE_KEY_POSITIONS(ZIZE_KEY_ENUMERATOR)
#undef ZIZE_KEY_ENUMERATOR
};

// Every position but none, for the tables that must name each.
inline constexpr KeyPosition kAllKeyPositions[] = {
#define ZIZE_KEY_LISTED(name, code) KeyPosition::name,
    ZIZE_KEY_POSITIONS(ZIZE_KEY_LISTED)
#undef ZIZE_KEY_LISTED
};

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
