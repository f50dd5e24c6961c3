// SPDX-License-Identifier: GPL-2.0-or-later
// Choices where the window's keyboard and the original one differ:
// - Alt+letter, Alt+digit, Alt+minus and Alt+equals take the left Alt key only, and not together
//   with Ctrl or AltGr (KMOD_MODE): the right Alt key is AltGr on many layouts, and on X11 it
//   often arrives as plain KMOD_RALT, so a character it types must stay a character. The key is
//   found by its position (scancode), as the original scan codes were, so any layout works.
// - Alt or Ctrl with a key that had no such code on the original keyboard (Alt+Enter, Ctrl+;)
//   gives the key as it is, from its text event if SDL sends one.
// - On the keypad Shift turns NumLock round for the key, as on the original keyboard.
#include "window_keys.h"

#include "input/cp437.h"
#include "input/scan_codes.h"

#include <cstring>

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool is_modifier(SDL_Scancode s) {
    return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_MODE ||
           s == SDL_SCANCODE_CAPSLOCK || s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK;
}

void put_extended(std::uint8_t code, Bytes& out) {
    out.insert(out.end(), {0, code});
}

void put_function_key(int n, Uint16 mod, Bytes& out) {
    const auto key = static_cast<Key>(static_cast<int>(Key::f1) + n);
    put_extended(code_of(key, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0), out);
}

// Only Ctrl changes a cursor key's code here: Alt+Ctrl+Home is Ctrl+Home.
void put_cursor_key(Key key, Uint16 mod, Bytes& out) {
    put_extended(code_of(key, false, (mod & KMOD_CTRL) != 0, false), out);
}

bool cursor_key(SDL_Scancode s, Key& key) {
    switch (s) {
    case SDL_SCANCODE_HOME: key = Key::home; return true;
    case SDL_SCANCODE_UP: key = Key::up; return true;
    case SDL_SCANCODE_PAGEUP: key = Key::pgup; return true;
    case SDL_SCANCODE_LEFT: key = Key::left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::right; return true;
    case SDL_SCANCODE_END: key = Key::end; return true;
    case SDL_SCANCODE_DOWN: key = Key::down; return true;
    case SDL_SCANCODE_PAGEDOWN: key = Key::pgdn; return true;
    case SDL_SCANCODE_INSERT: key = Key::ins; return true;
    case SDL_SCANCODE_DELETE: key = Key::del; return true;
    default: return false;
    }
}

// The keypad's digit and point keys as they read with NumLock off.
bool keypad_cursor_key(SDL_Scancode s, Key& key) {
    switch (s) {
    case SDL_SCANCODE_KP_7: key = Key::home; return true;
    case SDL_SCANCODE_KP_8: key = Key::up; return true;
    case SDL_SCANCODE_KP_9: key = Key::pgup; return true;
    case SDL_SCANCODE_KP_4: key = Key::left; return true;
    case SDL_SCANCODE_KP_5: key = Key::center; return true;
    case SDL_SCANCODE_KP_6: key = Key::right; return true;
    case SDL_SCANCODE_KP_1: key = Key::end; return true;
    case SDL_SCANCODE_KP_2: key = Key::down; return true;
    case SDL_SCANCODE_KP_3: key = Key::pgdn; return true;
    case SDL_SCANCODE_KP_0: key = Key::ins; return true;
    case SDL_SCANCODE_KP_PERIOD: key = Key::del; return true;
    default: return false;
    }
}

// The character a key gives without modifiers: its keycode when that is printable ASCII, else
// (a non-Latin layout) the US character of its position, so Ctrl+letter works on any layout.
int ascii_of(const SDL_Keysym& key) {
    if (key.sym >= 32 && key.sym < 127) return key.sym;
    const SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'a' + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    switch (s) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    default: return -1;
    }
}

// The character of the key at this position on the original keyboard, for its Alt code.
char alt_key_character(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<char>('a' + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<char>('1' + (s - SDL_SCANCODE_1));
    switch (s) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    default: return 0;
    }
}

void put_alt_key(SDL_Scancode s, Bytes& out) {
    if (const std::uint8_t code = alt_code(alt_key_character(s))) put_extended(code, out);
}

// The keys that give one code or two whatever the layout: Enter, Backspace, Tab, ESC and the
// keypad's operators. False for every other key.
bool put_fixed_key(SDL_Scancode s, Uint16 mod, Bytes& out) {
    switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: out.push_back((mod & KMOD_CTRL) ? 10 : 13); return true;
    case SDL_SCANCODE_BACKSPACE:
        if (mod & KMOD_ALT)
            put_extended(kAltBackspace, out);
        else
            out.push_back((mod & KMOD_CTRL) ? 127 : 8);
        return true;
    case SDL_SCANCODE_TAB:
        if (mod & KMOD_SHIFT)
            put_extended(kShiftTab, out);
        else
            out.push_back(9);
        return true;
    case SDL_SCANCODE_ESCAPE: out.push_back(27); return true;
    // Given here and not from text, which SDL may or may not send for these keys.
    case SDL_SCANCODE_KP_PLUS: out.push_back('+'); return true;
    case SDL_SCANCODE_KP_MINUS: out.push_back('-'); return true;
    case SDL_SCANCODE_KP_MULTIPLY: out.push_back('*'); return true;
    case SDL_SCANCODE_KP_DIVIDE: out.push_back('/'); return true;
    default: return false;
    }
}

// Ctrl or Alt with a key whose character comes from the layout.
void put_combination(const SDL_Keysym& key, Bytes& out) {
    const Uint16 mod = key.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool altgr = (mod & KMOD_MODE) != 0;
    if (ctrl && !alt && !altgr)
        put_control_codes(ascii_of(key), out);
    else if ((mod & KMOD_LALT) && !ctrl && !altgr)
        put_alt_key(key.scancode, out);
}

void put_key(const SDL_Keysym& key, Bytes& out) {
    const Uint16 mod = key.mod;
    const SDL_Scancode s = key.scancode;
    Key cursor{};
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
        put_function_key(s - SDL_SCANCODE_F1, mod, out);
    } else if (cursor_key(s, cursor)) {
        put_cursor_key(cursor, mod, out);
    } else if (keypad_cursor_key(s, cursor)) {
        const bool numbers = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
        if (!numbers) put_cursor_key(cursor, mod, out);
    } else if (!put_fixed_key(s, mod, out)) {
        put_combination(key, out);
    }
}

} // namespace

void WindowKeys::key_down(const SDL_Keysym& key, std::vector<std::uint8_t>& out) {
    if (is_modifier(key.scancode)) return;
    const std::size_t before = out.size();
    put_key(key, out);
    swallow_text_ = out.size() != before;
}

void WindowKeys::text_input(const char* utf8, std::vector<std::uint8_t>& out) {
    if (swallow_text_) {
        // One text event per key press: later text (an input method's) is taken again.
        swallow_text_ = false;
        return;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    int length = static_cast<int>(std::strlen(utf8));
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
