// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console's key events turned into the original keyboard's codes. Plain C++, so that
// it is tested on every build; the console reader fills it from a KEY_EVENT_RECORD.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Bits of a key event's control key state, as the console sets them.
enum : std::uint32_t {
    kConsoleRightAlt = 0x0001,
    kConsoleLeftAlt = 0x0002,
    kConsoleRightCtrl = 0x0004,
    kConsoleLeftCtrl = 0x0008,
    kConsoleShift = 0x0010,
    kConsoleNumLock = 0x0020,
    kConsoleEnhanced = 0x0100, // a key the enhanced keyboard added (0xE0 before its scan code)
};

// A key pressed in the console: its scan code (set 1), what it typed (UTF-16, 0 for nothing) and
// the state of the modifiers and locks.
struct ConsoleKey {
    std::uint16_t scan_code = 0;
    char16_t character = 0;
    std::uint32_t state = 0;
};

// Appends the key's codes: its character, or 0 and a scan code for a key without one; nothing
// for a modifier alone or a key the original keyboard had no code for.
void console_key_codes(const ConsoleKey& key, std::vector<std::uint8_t>& out);

} // namespace platform
