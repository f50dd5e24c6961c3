// SPDX-License-Identifier: GPL-2.0-or-later
// Choices where the page's keyboard and the original one differ:
// - Alt+letter, Alt+digit, Alt+minus and Alt+equals take the key by its position, so any layout
//   works, and not together with Ctrl or AltGr: a character AltGr types stays a character.
// - The keypad's digit keys read as the browser reports them: a digit when they type one (NumLock
//   on), else the cursor key they carry.
// - Alt or Ctrl with a key that had no such code on the original keyboard gives nothing.
#include "page_keys.h"

#include <array>
#include <utility>

#include "input/cp437.h"
#include "input/scan_codes.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::string_view;

bool is_modifier(string_view code) {
    constexpr std::array<string_view, 12> modifiers = {
        "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",    "AltRight",
        "MetaLeft",  "MetaRight",  "CapsLock",    "NumLock",      "ScrollLock", "AltGraph"};
    for (string_view m : modifiers)
        if (code == m) return true;
    return false;
}

void put_extended(std::uint8_t code, Bytes& out) {
    out.insert(out.end(), {0, code});
}

// F1 to F12 from "F1" to "F12"; -1 for any other code.
int function_key_number(string_view code) {
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return -1;
    int n = 0;
    for (char c : code.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n - 1 : -1;
}

template <std::size_t N>
bool find_key(const std::array<std::pair<string_view, Key>, N>& table, string_view code, Key& key) {
    for (const auto& [name, k] : table) {
        if (name == code) {
            key = k;
            return true;
        }
    }
    return false;
}

bool cursor_key(string_view code, Key& key) {
    constexpr std::array<std::pair<string_view, Key>, 10> table = {{{"Home", Key::home},
                                                                    {"ArrowUp", Key::up},
                                                                    {"PageUp", Key::pgup},
                                                                    {"ArrowLeft", Key::left},
                                                                    {"ArrowRight", Key::right},
                                                                    {"End", Key::end},
                                                                    {"ArrowDown", Key::down},
                                                                    {"PageDown", Key::pgdn},
                                                                    {"Insert", Key::ins},
                                                                    {"Delete", Key::del}}};
    return find_key(table, code, key);
}

// The keypad's digit and point keys as they read with NumLock off.
bool keypad_cursor_key(string_view code, Key& key) {
    constexpr std::array<std::pair<string_view, Key>, 11> table = {{{"Numpad7", Key::home},
                                                                    {"Numpad8", Key::up},
                                                                    {"Numpad9", Key::pgup},
                                                                    {"Numpad4", Key::left},
                                                                    {"Numpad5", Key::center},
                                                                    {"Numpad6", Key::right},
                                                                    {"Numpad1", Key::end},
                                                                    {"Numpad2", Key::down},
                                                                    {"Numpad3", Key::pgdn},
                                                                    {"Numpad0", Key::ins},
                                                                    {"NumpadDecimal", Key::del}}};
    return find_key(table, code, key);
}

// Only Ctrl changes a cursor key's code here: Alt+Ctrl+Home is Ctrl+Home.
void put_cursor_key(Key key, bool ctrl, Bytes& out) {
    put_extended(code_of(key, false, ctrl, false), out);
}

// The keys that give one code or two whatever the layout: Enter, Backspace, Tab, ESC and the
// keypad's operators. False for every other key.
bool put_fixed_key(const PageKey& key, Bytes& out) {
    const string_view code = key.code;
    if (code == "Enter" || code == "NumpadEnter") {
        out.push_back(key.ctrl ? 10 : 13);
    } else if (code == "Backspace") {
        if (key.alt)
            put_extended(kAltBackspace, out);
        else
            out.push_back(key.ctrl ? 127 : 8);
    } else if (code == "Tab") {
        if (key.shift)
            put_extended(kShiftTab, out);
        else
            out.push_back(9);
    } else if (code == "Escape") {
        out.push_back(27);
    } else if (code == "NumpadAdd") {
        out.push_back('+');
    } else if (code == "NumpadSubtract") {
        out.push_back('-');
    } else if (code == "NumpadMultiply") {
        out.push_back('*');
    } else if (code == "NumpadDivide") {
        out.push_back('/');
    } else {
        return false;
    }
    return true;
}

// The character of the key at this position on a US keyboard: "KeyA" is 'a', "Digit1" is '1';
// 0 for a position without one the original keyboard's Ctrl and Alt codes need.
char position_character(string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
    constexpr std::array<std::pair<string_view, char>, 6> others = {{{"Minus", '-'},
                                                                     {"Equal", '='},
                                                                     {"BracketLeft", '['},
                                                                     {"BracketRight", ']'},
                                                                     {"Backslash", '\\'},
                                                                     {"Semicolon", ';'}}};
    for (const auto& [name, c] : others)
        if (name == code) return c;
    return 0;
}

// The character a key gives without modifiers: the key's own when it is printable ASCII, else
// (a non-Latin layout) that of its position, so Ctrl+letter works on any layout.
char ascii_of(const PageKey& key) {
    if (key.key.size() == 1 && key.key[0] >= 32 && key.key[0] < 127) {
        const char c = key.key[0];
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return position_character(key.code);
}

void put_alt_key(string_view code, Bytes& out) {
    if (const std::uint8_t alt = alt_code(position_character(code))) put_extended(alt, out);
}

// The character the key types, as one code page 437 code; nothing for a key name ("Dead",
// "Unidentified") or a character the original machine did not have.
void put_character(string_view key, Bytes& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(key.data());
    int used = 0;
    const long c = decode_utf8(s, static_cast<int>(key.size()), used);
    if (c < 0 || used != static_cast<int>(key.size())) return;
    const int code = unicode_to_cp437(static_cast<char32_t>(c));
    if (code >= 0) out.push_back(static_cast<std::uint8_t>(code));
}

// A key whose character comes from the layout, alone or with Ctrl or Alt.
void put_combination(const PageKey& key, bool ctrl, bool alt, Bytes& out) {
    if (ctrl && !alt)
        put_control_codes(ascii_of(key), out);
    else if (alt && !ctrl)
        put_alt_key(key.code, out);
    else if (!ctrl && !alt)
        put_character(key.key, out);
}

} // namespace

void page_key_codes(const PageKey& key, std::vector<std::uint8_t>& out) {
    if (is_modifier(key.code)) return;
    const bool ctrl = key.ctrl && !key.altgraph;
    const bool alt = key.alt && !key.altgraph;
    Key cursor{};
    if (const int n = function_key_number(key.code); n >= 0) {
        put_extended(code_of(static_cast<Key>(static_cast<int>(Key::f1) + n), key.shift, ctrl, alt), out);
    } else if (cursor_key(key.code, cursor)) {
        put_cursor_key(cursor, ctrl, out);
    } else if (keypad_cursor_key(key.code, cursor)) {
        if (key.key.size() == 1)
            put_character(key.key, out);
        else
            put_cursor_key(cursor, ctrl, out);
    } else if (!put_fixed_key(key, out)) {
        put_combination(key, ctrl, alt, out);
    }
}

} // namespace platform
