// SPDX-License-Identifier: GPL-2.0-or-later
#include "console_keys.h"

#include <string>

#include "input/keyboard.h"

namespace platform {

namespace {

using P = KeyPosition;

// Where the console's numbering is not the position's: Num Lock comes flagged as an enhanced key.
constexpr NamedPosition<std::uint16_t> kExceptions[] = {{0xE045, P::num_lock}};

// A UTF-16 code unit as UTF-8; a surrogate, half of a character no code page 437 has, as nothing.
std::string utf8_of(char16_t c) {
    std::string out;
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

KeyPosition console_key_position(const ConsoleKey& key) {
    const auto code =
        static_cast<std::uint16_t>((key.state & kConsoleEnhanced) ? 0xE000 | key.scan_code : key.scan_code);
    const KeyPosition exception = position_named(kExceptions, code);
    return exception != P::none ? exception : static_cast<KeyPosition>(code);
}

void console_key_codes(const ConsoleKey& key, std::vector<std::uint8_t>& out) {
    const std::uint32_t s = key.state;
    const bool right_alt = (s & kConsoleRightAlt) != 0;
    KeyPress press;
    press.position = console_key_position(key);
    press.held.shift = (s & kConsoleShift) != 0;
    // The left Ctrl the console reports with AltGr is not held.
    press.held.ctrl = (s & kConsoleRightCtrl) || ((s & kConsoleLeftCtrl) && !right_alt);
    press.held.alt = right_alt || (s & kConsoleLeftAlt);
    press.held.altgr = right_alt;
    press.held.num_lock = (s & kConsoleNumLock) != 0;
    const std::string text = utf8_of(key.character);
    press.text = text;
    // The virtual-key codes of letters and digits are the layout's characters, in capitals.
    const std::uint16_t vk = key.virtual_key;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) press.layout_character = static_cast<char>(vk);
    put_key_codes(press, out);
}

} // namespace platform
