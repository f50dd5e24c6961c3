// SPDX-License-Identifier: GPL-2.0-or-later
// Choices where today's keyboards and the original one differ:
// - Alt+letter, Alt+digit, Alt+minus and Alt+equals take the key by its position, so any layout
//   works, and not together with Ctrl or AltGr: a character AltGr types stays a character.
// - Ctrl+letter takes the layout's letter, or that of the key's position on a layout without
//   Latin letters.
// - Keys without a character (function, cursor and fixed keys) take either Alt, AltGr too, as the
//   original keyboard's right Alt was Alt; only Ctrl changes a cursor key's code.
// - The keypad's digit keys follow Num Lock, which Shift turns round for the key. Where the text
//   comes with the key the system has done that already: a character is the digit, none the
//   cursor key.
// - Where the text comes with the key, Alt or Ctrl with a key that had no such code gives nothing;
//   where it comes on its own (SDL), the text is taken as the system sent it.
#include "keyboard.h"

#include <optional>

#include "cp437.h"
#include "scan_codes.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;
using P = KeyPosition;

struct PositionKey {
    KeyPosition position;
    Key key;
};

// clang-format off
constexpr PositionKey kFunctionKeys[] = {
    {P::f1, Key::f1}, {P::f2, Key::f2},   {P::f3, Key::f3},   {P::f4, Key::f4},
    {P::f5, Key::f5}, {P::f6, Key::f6},   {P::f7, Key::f7},   {P::f8, Key::f8},
    {P::f9, Key::f9}, {P::f10, Key::f10}, {P::f11, Key::f11}, {P::f12, Key::f12}};

constexpr PositionKey kCursorKeys[] = {
    {P::home, Key::home},   {P::up, Key::up},   {P::page_up, Key::pgup}, {P::left, Key::left},
    {P::right, Key::right}, {P::end, Key::end}, {P::down, Key::down},    {P::page_down, Key::pgdn},
    {P::insert, Key::ins},  {P::del, Key::del}};

// The keypad's digit and point keys as they read with Num Lock off.
constexpr PositionKey kKeypadCursorKeys[] = {
    {P::keypad_7, Key::home}, {P::keypad_8, Key::up},     {P::keypad_9, Key::pgup},
    {P::keypad_4, Key::left}, {P::keypad_5, Key::center}, {P::keypad_6, Key::right},
    {P::keypad_1, Key::end},  {P::keypad_2, Key::down},   {P::keypad_3, Key::pgdn},
    {P::keypad_0, Key::ins},  {P::keypad_decimal, Key::del}};

// The character of each position on a US keyboard that the Ctrl and Alt codes need.
constexpr NamedPosition<char> kCharacters[] = {
    {'a', P::a}, {'b', P::b}, {'c', P::c}, {'d', P::d}, {'e', P::e}, {'f', P::f}, {'g', P::g}, {'h', P::h},
    {'i', P::i}, {'j', P::j}, {'k', P::k}, {'l', P::l}, {'m', P::m}, {'n', P::n}, {'o', P::o}, {'p', P::p},
    {'q', P::q}, {'r', P::r}, {'s', P::s}, {'t', P::t}, {'u', P::u}, {'v', P::v}, {'w', P::w}, {'x', P::x},
    {'y', P::y}, {'z', P::z},
    {'1', P::digit1}, {'2', P::digit2}, {'3', P::digit3}, {'4', P::digit4}, {'5', P::digit5},
    {'6', P::digit6}, {'7', P::digit7}, {'8', P::digit8}, {'9', P::digit9}, {'0', P::digit0},
    {'-', P::minus}, {'=', P::equal}, {'[', P::bracket_left}, {']', P::bracket_right}, {'\\', P::backslash}};
// clang-format on

template <std::size_t N> std::optional<Key> key_at(const PositionKey (&table)[N], KeyPosition position) {
    for (const PositionKey& row : table)
        if (row.position == position) return row.key;
    return std::nullopt;
}

char position_character(KeyPosition position) {
    for (const auto& [c, p] : kCharacters)
        if (p == position) return c;
    return 0;
}

void put_extended(std::uint8_t code, Bytes& out) {
    out.insert(out.end(), {0, code});
}

void put_cursor_key(Key key, bool ctrl, Bytes& out) {
    put_extended(code_of(key, false, ctrl, false), out);
}

// The code page 437 code of text that is one printable character; -1 for a key's name ("Dead",
// "ArrowUp"), nothing, or a character the original machine did not have.
int character_code(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    int used = 0;
    const long c = text.empty() ? -1 : decode_utf8(s, static_cast<int>(text.size()), used);
    if (c < 32 || used != static_cast<int>(text.size())) return -1;
    return unicode_to_cp437(static_cast<char32_t>(c));
}

void put_character(std::string_view text, Bytes& out) {
    if (const int code = character_code(text); code >= 0) out.push_back(static_cast<std::uint8_t>(code));
}

// The character the key gives without modifiers: the layout's when it is printable ASCII, else
// (a layout without Latin letters) that of its position, so Ctrl+letter works on any layout.
char unshifted_character(const KeyPress& press) {
    char c = press.layout_character;
    if (c == 0 && press.text && press.text->size() == 1) c = (*press.text)[0];
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c >= 32 && c < 127) return c;
    return position_character(press.position);
}

// The keys that give one code or two whatever the layout: Enter, Backspace, Tab, ESC and the
// keypad's operators. False for every other key.
bool put_fixed_key(const KeyPress& press, Bytes& out) {
    const Modifiers& held = press.held;
    switch (press.position) {
    case P::enter:
    case P::keypad_enter: out.push_back(held.ctrl ? 10 : 13); return true;
    case P::backspace:
        if (held.alt)
            put_extended(kAltBackspace, out);
        else
            out.push_back(held.ctrl ? 127 : 8);
        return true;
    case P::tab:
        if (held.shift)
            put_extended(kShiftTab, out);
        else
            out.push_back(9);
        return true;
    case P::escape: out.push_back(27); return true;
    case P::keypad_add: out.push_back('+'); return true;
    case P::keypad_subtract: out.push_back('-'); return true;
    case P::keypad_multiply: out.push_back('*'); return true;
    case P::keypad_divide: out.push_back('/'); return true;
    default: return false;
    }
}

// A key whose character comes from the layout, alone or with Ctrl or Alt.
void put_combination(const KeyPress& press, Bytes& out) {
    const bool ctrl = press.held.ctrl && !press.held.altgr;
    const bool alt = press.held.alt && !press.held.altgr;
    if (ctrl && !alt) {
        put_control_codes(unshifted_character(press), out);
    } else if (alt && !ctrl) {
        if (const std::uint8_t code = alt_code(position_character(press.position))) put_extended(code, out);
    } else if (!ctrl && !alt && press.text) {
        put_character(*press.text, out);
    }
}

void put_keypad_digit_key(const KeyPress& press, Key cursor, Bytes& out) {
    if (press.text) {
        if (character_code(*press.text) >= 0)
            put_character(*press.text, out);
        else
            put_cursor_key(cursor, press.held.ctrl, out);
    } else if (press.held.num_lock == press.held.shift) {
        put_cursor_key(cursor, press.held.ctrl, out);
    }
}

} // namespace

bool is_modifier(KeyPosition position) {
    switch (position) {
    case P::shift_left:
    case P::shift_right:
    case P::ctrl_left:
    case P::ctrl_right:
    case P::alt_left:
    case P::alt_right:
    case P::meta_left:
    case P::meta_right:
    case P::caps_lock:
    case P::num_lock:
    case P::scroll_lock: return true;
    default: return false;
    }
}

KeyPosition us_position(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return position_named(kCharacters, c);
}

WindowKey window_key(const KeyPress& press) {
    WindowKey key = WindowKey::none;
    const bool enter = press.position == P::enter || press.position == P::keypad_enter;
    if (enter && press.held.alt && !press.held.ctrl)
        key = WindowKey::full_screen;
    else if (press.position == P::print_screen)
        key = press.held.shift ? WindowKey::save_shared : WindowKey::save;
    return key != WindowKey::none && press.repeat ? WindowKey::held : key;
}

void put_key_codes(const KeyPress& press, Bytes& out) {
    const Modifiers& held = press.held;
    if (is_modifier(press.position)) return;
    if (const auto key = key_at(kFunctionKeys, press.position)) {
        put_extended(code_of(*key, held.shift, held.ctrl, held.alt), out);
    } else if (const auto cursor = key_at(kCursorKeys, press.position)) {
        put_cursor_key(*cursor, held.ctrl, out);
    } else if (const auto keypad = key_at(kKeypadCursorKeys, press.position)) {
        put_keypad_digit_key(press, *keypad, out);
    } else if (!put_fixed_key(press, out)) {
        put_combination(press, out);
    }
}

WindowKey press_key(const KeyPress& press, Bytes& out) {
    const WindowKey key = window_key(press);
    if (key == WindowKey::none) put_key_codes(press, out);
    return key;
}

void put_text(std::string_view utf8, Bytes& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    int length = static_cast<int>(utf8.size());
    while (length > 0) {
        int used = 1;
        const long c = decode_utf8(s, length, used);
        if (c >= 0) {
            const int code = unicode_to_cp437(static_cast<char32_t>(c));
            if (code >= 0) out.push_back(static_cast<std::uint8_t>(code));
        }
        s += used;
        length -= used;
    }
}

} // namespace platform
