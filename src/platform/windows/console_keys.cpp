// SPDX-License-Identifier: GPL-2.0-or-later
// As in the window: Alt codes take the left Alt key only, and not with Ctrl (the console reports
// AltGr as the right Alt with Ctrl); a key is found by its position, its scan code, so any layout
// works; Ctrl or Alt with a key that had no such code gives the key as it is. The keypad's digits
// give their character where the console typed one (Num Lock on, turned round by Shift).
#include "console_keys.h"

#include "input/cp437.h"
#include "input/scan_codes.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The US character of each key of the main block, by scan code.
constexpr char kUsKeys[] = "\0\0"
                           "1234567890-=\0\0"
                           "qwertyuiop[]\0\0"
                           "asdfghjkl;'`\0\\"
                           "zxcvbnm,./";

char us_character(std::uint16_t scan) {
    return scan < sizeof kUsKeys ? kUsKeys[scan] : '\0';
}

// The function and cursor keys by scan code; the cursor keys' codes are those of the keypad.
bool special_key(std::uint16_t scan, Key& key) {
    if (scan >= 0x3B && scan <= 0x44) {
        key = static_cast<Key>(static_cast<int>(Key::f1) + (scan - 0x3B));
        return true;
    }
    // From 0x47; the keypad's minus (0x4A) and plus (0x4E) are characters, not in here.
    constexpr Key cursor[] = {Key::home, Key::up,  Key::pgup, Key::home, Key::left, Key::center, Key::right,
                              Key::home, Key::end, Key::down, Key::pgdn, Key::ins,  Key::del};
    switch (scan) {
    case 0x57: key = Key::f11; return true;
    case 0x58: key = Key::f12; return true;
    case 0x4A:
    case 0x4E: return false;
    default:
        if (scan < 0x47 || scan > 0x53) return false;
        key = cursor[scan - 0x47];
        return true;
    }
}

void put_extended(std::uint8_t code, Bytes& out) {
    out.insert(out.end(), {0, code});
}

} // namespace

void console_key_codes(const ConsoleKey& key, std::vector<std::uint8_t>& out) {
    const bool shift = (key.state & kConsoleShift) != 0;
    const bool ctrl = (key.state & (kConsoleLeftCtrl | kConsoleRightCtrl)) != 0;
    const bool alt = (key.state & (kConsoleLeftAlt | kConsoleRightAlt)) != 0;
    const bool left_alt = (key.state & kConsoleLeftAlt) != 0;
    const bool enhanced = (key.state & kConsoleEnhanced) != 0;
    const std::uint16_t scan = key.scan_code;
    Key special{};
    if (special_key(scan, special) && (enhanced || key.character == 0)) {
        const bool function = special <= Key::f12;
        // Only Ctrl changes a cursor key's code: Alt+Ctrl+Home is Ctrl+Home.
        put_extended(function ? code_of(special, shift, ctrl, alt) : code_of(special, false, ctrl, false),
                     out);
        return;
    }
    switch (enhanced && scan != 0x1C ? 0 : scan) {
    case 0x01: out.push_back(27); return;
    case 0x1C: out.push_back(ctrl ? 10 : 13); return;
    case 0x0E:
        if (alt)
            put_extended(kAltBackspace, out);
        else
            out.push_back(ctrl ? 127 : 8);
        return;
    case 0x0F:
        if (shift)
            put_extended(kShiftTab, out);
        else
            out.push_back(9);
        return;
    default: break;
    }
    const char position = enhanced ? '\0' : us_character(scan);
    const std::size_t before = out.size();
    if (ctrl && !alt)
        put_control_codes(position, out);
    else if (left_alt && !ctrl)
        if (const std::uint8_t code = alt_code(position)) put_extended(code, out);
    if (out.size() != before || key.character == 0) return;
    const int code = unicode_to_cp437(key.character);
    if (code >= 0) out.push_back(static_cast<std::uint8_t>(code));
}

} // namespace platform
