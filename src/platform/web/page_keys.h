// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the page's keyboard events into the key codes of the original keyboard. A key is known by
// its position (KeyboardEvent.code) and, for ordinary keys, by the character it types
// (KeyboardEvent.key), so the user's layout applies.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// What a keydown event tells: its code and key strings and the modifiers held.
struct PageKey {
    std::string_view code;
    std::string_view key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altgraph = false;
};

// Appends the key's codes to `out`: one for a character, 0 and a scan code for a key without one,
// nothing for a modifier alone or a key the original keyboard had no code for.
void page_key_codes(const PageKey& key, std::vector<std::uint8_t>& out);

} // namespace platform
