// SPDX-License-Identifier: GPL-2.0-or-later
// The key codes whose meaning to the program the platform acts on. The program's key table
// (key_commands) is what gives them their meaning; tests/unit/program_keys_test.cpp walks every
// code through it and fails when the two part.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform {

// ESC: the program ends. It goes before the codes still waiting, which would each cost a redraw.
inline constexpr std::uint8_t kEndCode = 27;

// The codes the key commands act on: + - . 2 4 6 8 ; < > (zoom, reset, pan, help,
// the two pages).
// Every other code only takes the help box off.
inline constexpr std::uint8_t kCommandCodes[] = {43, 45, 46, 50, 52, 54, 56, 59, 60, 62};

// Ctrl+L, which has no command, so the terminal may take it as the user's request for a redraw.
inline constexpr std::uint8_t kRedrawCode = 12;

constexpr bool is_command_code(std::uint8_t code) {
    return std::find(std::begin(kCommandCodes), std::end(kCommandCodes), code) != std::end(kCommandCodes);
}

} // namespace platform
