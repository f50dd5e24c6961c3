// Choices where the window's keyboard and the original one differ:
// - Alt+letter, Alt+digit, Alt+minus and Alt+equals take the left Alt key only, and not together
//   with Ctrl or AltGr (KMOD_MODE): the right Alt key is AltGr on many layouts, and on X11 it
//   often arrives as plain KMOD_RALT, so a character it types must stay a character. The key is
//   found by its position (scancode), as the original scan codes were, so any layout works.
// - Alt or Ctrl with a key that had no such code on the original keyboard (Alt+Enter, Ctrl+;)
//   gives the key as it is, from its text event if SDL sends one.
// - On the keypad Shift turns NumLock round for the key, as on the original keyboard.
#include "window_keys.h"

#include "cp437.h"

#include <cstring>

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The scan codes of the letter keys, A to Z.
constexpr std::uint8_t letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool is_modifier(SDL_Scancode s) {
    return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_MODE ||
           s == SDL_SCANCODE_CAPSLOCK || s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK;
}

void put_extended(std::uint8_t code, Bytes& out) {
    out.insert(out.end(), {0, code});
}

// F1-F12 (n = 0-11); of several modifiers Alt wins over Ctrl and Ctrl over Shift.
void put_function_key(int n, Uint16 mod, Bytes& out) {
    static constexpr std::uint8_t plain[12] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
    static constexpr std::uint8_t shifted[12] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
    static constexpr std::uint8_t control[12] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
    static constexpr std::uint8_t alternate[12] = {104, 105, 106, 107, 108, 109,
                                                   110, 111, 112, 113, 139, 140};
    if (mod & KMOD_ALT) {
        put_extended(alternate[n], out);
    } else if (mod & KMOD_CTRL) {
        put_extended(control[n], out);
    } else if (mod & KMOD_SHIFT) {
        put_extended(shifted[n], out);
    } else {
        put_extended(plain[n], out);
    }
}

enum class Cursor { home, up, pgup, left, center, right, end, down, pgdn, ins, del };

void put_cursor_key(Cursor key, Uint16 mod, Bytes& out) {
    static constexpr std::uint8_t plain[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
    static constexpr std::uint8_t control[] = {119, 72, 132, 115, 76, 116, 117, 80, 118, 82, 83};
    const auto i = static_cast<std::size_t>(key);
    put_extended((mod & KMOD_CTRL) ? control[i] : plain[i], out);
}

bool cursor_key(SDL_Scancode s, Cursor& key) {
    switch (s) {
    case SDL_SCANCODE_HOME: key = Cursor::home; return true;
    case SDL_SCANCODE_UP: key = Cursor::up; return true;
    case SDL_SCANCODE_PAGEUP: key = Cursor::pgup; return true;
    case SDL_SCANCODE_LEFT: key = Cursor::left; return true;
    case SDL_SCANCODE_RIGHT: key = Cursor::right; return true;
    case SDL_SCANCODE_END: key = Cursor::end; return true;
    case SDL_SCANCODE_DOWN: key = Cursor::down; return true;
    case SDL_SCANCODE_PAGEDOWN: key = Cursor::pgdn; return true;
    case SDL_SCANCODE_INSERT: key = Cursor::ins; return true;
    case SDL_SCANCODE_DELETE: key = Cursor::del; return true;
    default: return false;
    }
}

// The keypad's digit and point keys as they read with NumLock off.
bool keypad_cursor_key(SDL_Scancode s, Cursor& key) {
    switch (s) {
    case SDL_SCANCODE_KP_7: key = Cursor::home; return true;
    case SDL_SCANCODE_KP_8: key = Cursor::up; return true;
    case SDL_SCANCODE_KP_9: key = Cursor::pgup; return true;
    case SDL_SCANCODE_KP_4: key = Cursor::left; return true;
    case SDL_SCANCODE_KP_5: key = Cursor::center; return true;
    case SDL_SCANCODE_KP_6: key = Cursor::right; return true;
    case SDL_SCANCODE_KP_1: key = Cursor::end; return true;
    case SDL_SCANCODE_KP_2: key = Cursor::down; return true;
    case SDL_SCANCODE_KP_3: key = Cursor::pgdn; return true;
    case SDL_SCANCODE_KP_0: key = Cursor::ins; return true;
    case SDL_SCANCODE_KP_PERIOD: key = Cursor::del; return true;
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

void put_control_key(int c, Bytes& out) {
    if (c >= 'a' && c <= 'z') {
        out.push_back(static_cast<std::uint8_t>(c - 'a' + 1));
        return;
    }
    switch (c) {
    case '[': out.push_back(27); break;
    case '\\': out.push_back(28); break;
    case ']': out.push_back(29); break;
    case '2':
    case '@': put_extended(3, out); break;
    case '6':
    case '^': out.push_back(30); break;
    case '-':
    case '_': out.push_back(31); break;
    default: break;
    }
}

void put_alt_key(SDL_Scancode s, Bytes& out) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        put_extended(letter_scan[s - SDL_SCANCODE_A], out);
    } else if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) {
        put_extended(static_cast<std::uint8_t>(120 + (s - SDL_SCANCODE_1)), out);
    } else if (s == SDL_SCANCODE_MINUS) {
        put_extended(130, out);
    } else if (s == SDL_SCANCODE_EQUALS) {
        put_extended(131, out);
    }
}

void put_key(const SDL_Keysym& key, Bytes& out) {
    const Uint16 mod = key.mod;
    const SDL_Scancode s = key.scancode;
    Cursor cursor{};

    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
        put_function_key(s - SDL_SCANCODE_F1, mod, out);
    } else if (cursor_key(s, cursor)) {
        put_cursor_key(cursor, mod, out);
    } else if (keypad_cursor_key(s, cursor)) {
        const bool numbers = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
        if (!numbers) put_cursor_key(cursor, mod, out);
    } else {
        switch (s) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: out.push_back((mod & KMOD_CTRL) ? 10 : 13); return;
        case SDL_SCANCODE_BACKSPACE:
            if (mod & KMOD_ALT) {
                put_extended(14, out);
            } else {
                out.push_back((mod & KMOD_CTRL) ? 127 : 8);
            }
            return;
        case SDL_SCANCODE_TAB:
            if (mod & KMOD_SHIFT) {
                put_extended(15, out);
            } else {
                out.push_back(9);
            }
            return;
        case SDL_SCANCODE_ESCAPE: out.push_back(27); return;
        // Given here and not from text, which SDL may or may not send for these keys.
        case SDL_SCANCODE_KP_PLUS: out.push_back('+'); return;
        case SDL_SCANCODE_KP_MINUS: out.push_back('-'); return;
        case SDL_SCANCODE_KP_MULTIPLY: out.push_back('*'); return;
        case SDL_SCANCODE_KP_DIVIDE: out.push_back('/'); return;
        default: break;
        }
        const bool ctrl = (mod & KMOD_CTRL) != 0;
        const bool alt = (mod & KMOD_ALT) != 0;
        const bool altgr = (mod & KMOD_MODE) != 0;
        if (ctrl && !alt && !altgr) {
            put_control_key(ascii_of(key), out);
        } else if ((mod & KMOD_LALT) && !ctrl && !altgr) {
            put_alt_key(s, out);
        }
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
