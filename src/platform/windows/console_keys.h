// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console's key events handed to the keyboard model. The console names a key by its
// scan code (set 1) and whether it is one the enhanced keyboard added, which is the key's position
// as the model numbers them; the text comes with the key. Plain C++, so that it is tested on every
// build; the console reader fills it from a KEY_EVENT_RECORD.
#pragma once

#include <cstdint>
#include <vector>

#include "input/key_position.h"

namespace platform {

// Bits of a key event's control key state, as the console sets them.
enum : std::uint32_t {
    kConsoleRightAlt = 0x0001, // or AltGr, which the console reports with the left Ctrl
    kConsoleLeftAlt = 0x0002,
    kConsoleRightCtrl = 0x0004,
    kConsoleLeftCtrl = 0x0008,
    kConsoleShift = 0x0010,
    kConsoleNumLock = 0x0020,
    kConsoleEnhanced = 0x0100, // a key the enhanced keyboard added (0xE0 before its scan code)
};

// A key pressed in the console: its scan code, its virtual-key code (which follows the layout),
// what it typed (UTF-16, 0 for nothing) and the state of the modifiers and locks.
struct ConsoleKey {
    std::uint16_t scan_code = 0;
    std::uint16_t virtual_key = 0;
    char16_t character = 0;
    std::uint32_t state = 0;
};

KeyPosition console_key_position(const ConsoleKey& key);

// Appends the key's codes (see put_key_codes).
void console_key_codes(const ConsoleKey& key, std::vector<std::uint8_t>& out);

} // namespace platform
