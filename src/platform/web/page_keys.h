// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard events handed to the keyboard model. A key is known by its position
// (KeyboardEvent.code) and by the text it types (KeyboardEvent.key), so the user's layout applies.
//
// The page's script hands every keydown it does not leave to the browser to the program's export
//     int zize_key_down(const char* code, const char* key, int modifiers)
// with `code` and `key` the event's strings (UTF-8) and `modifiers` the PageModifier bits. It
// queues the key's codes and wakes the program, and answers a PageAnswer: on kPageLeft (0) the
// browser may have the key (see program_uses); on any other answer the page calls preventDefault,
// and on kPageFullScreen (2), kPageSave (3) and kPageSaveShared (4) it acts for Alt+Enter, Print
// Screen and Shift+Print Screen: the whole screen, or the picture as a download. The page's
// default is the size for sharing, as its button's: Print Screen saves that
// (zize_save_picture(1)), Shift+Print Screen the page's own size (zize_save_picture(0)).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "input/key_position.h"
#include "input/keyboard.h"

namespace platform {

// The bits of zize_key_down's `modifiers`: the event's shiftKey, ctrlKey, altKey,
// getModifierState('AltGraph') and repeat.
enum PageModifier : int { kPageShift = 1, kPageCtrl = 2, kPageAlt = 4, kPageAltGraph = 8, kPageRepeat = 16 };

// zize_key_down's answers.
enum PageAnswer : int {
    kPageLeft = 0,
    kPageTaken = 1,
    kPageFullScreen = 2,
    kPageSave = 3,
    kPageSaveShared = 4
};

// The position of the key the page names by this KeyboardEvent.code, or none.
KeyPosition position_of(std::string_view code);
// The page's table of KeyboardEvent.code names to positions.
std::span<const NamedPosition<std::string_view>> page_code_table();

// The press a keydown reports.
KeyPress press_of(std::string_view code, std::string_view key, int modifiers);

// What zize_key_down answers for the press; its codes are appended to `out`.
PageAnswer page_key_down(std::string_view code, std::string_view key, int modifiers,
                         std::vector<std::uint8_t>& out);

// Whether the program has a use for a key that gave these codes, so that the browser must not
// act on it: on the title screen (in text mode) every code is the program's; in the picture only
// those its key commands act on and ESC, and Space and Backspace, which would scroll the page or
// go back. Otherwise zize_key_down answers kPageLeft though the codes still reach the program, so
// that Ctrl+minus, Ctrl+F or Alt+Left stay the browser's.
bool program_uses(const std::vector<std::uint8_t>& codes, bool picture);

// Codes the page gave (a key's, a gesture's) into the key queue: the page's address notes them,
// and the program wakes to take them.
void page_type_codes(const std::vector<std::uint8_t>& codes);

} // namespace platform
