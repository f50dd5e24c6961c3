// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

enum Mod { none = 0, shift = 1, ctrl = 2, alt = 4, altgraph = 8 };

// One keydown as the browser reports it, and the codes the original keyboard gave for it.
struct Case {
    const char* what;
    const char* code;
    const char* key;
    int mods;
    Codes want;
};

Codes codes_of(const Case& c) {
    platform::PageKey key{c.code,
                          c.key,
                          (c.mods & shift) != 0,
                          (c.mods & ctrl) != 0,
                          (c.mods & alt) != 0,
                          (c.mods & altgraph) != 0};
    std::vector<std::uint8_t> out;
    platform::page_key_codes(key, out);
    return {out.begin(), out.end()};
}

class PageKeys : public testing::TestWithParam<Case> {};

TEST_P(PageKeys, GiveTheOriginalCodes) {
    EXPECT_EQ(codes_of(GetParam()), GetParam().want) << GetParam().what;
}

// clang-format off
const Case kCases[] = {
    // Characters come from the key, so the layout applies.
    {"a letter", "KeyA", "a", none, {'a'}},
    {"a capital", "KeyA", "A", shift, {'A'}},
    {"plus on the top row", "Equal", "+", shift, {'+'}},
    {"a German layout's z", "KeyY", "z", none, {'z'}},
    {"a character of code page 437", "Semicolon", "\xc3\xa9", none, {130}},
    {"a character code page 437 lacks", "KeyE", "\xe2\x82\xac", altgraph | ctrl | alt, {}},
    {"AltGr types a character", "KeyQ", "@", altgraph | alt, {'@'}},
    {"AltGr as Ctrl+Alt types a character", "KeyQ", "@", altgraph | ctrl | alt, {'@'}},
    {"a dead key", "BracketLeft", "Dead", none, {}},
    // Keys without a character: 0 and the scan code, with the modifiers' codes.
    {"F1", "F1", "F1", none, {0, 59}},
    {"F10", "F10", "F10", none, {0, 68}},
    {"Shift+F2", "F2", "F2", shift, {0, 85}},
    {"Ctrl+F3", "F3", "F3", ctrl, {0, 96}},
    {"Alt+F4", "F4", "F4", alt, {0, 107}},
    {"F12", "F12", "F12", none, {0, 134}},
    {"F13 had no code", "F13", "F13", none, {}},
    {"Up", "ArrowUp", "ArrowUp", none, {0, 72}},
    {"PgDn", "PageDown", "PageDown", none, {0, 81}},
    {"Ctrl+Left", "ArrowLeft", "ArrowLeft", ctrl, {0, 115}},
    {"Ctrl+PgUp", "PageUp", "PageUp", ctrl, {0, 132}},
    {"Alt+Home is Home", "Home", "Home", alt, {0, 71}},
    {"Del", "Delete", "Delete", none, {0, 83}},
    // The keypad reads as the browser has it: digits with NumLock on, cursor keys without.
    {"keypad 8 with NumLock", "Numpad8", "8", none, {'8'}},
    {"keypad 8 without NumLock", "Numpad8", "ArrowUp", none, {0, 72}},
    {"keypad 5 without NumLock", "Numpad5", "Clear", none, {0, 76}},
    {"keypad point without NumLock", "NumpadDecimal", "Delete", none, {0, 83}},
    {"keypad plus", "NumpadAdd", "+", none, {'+'}},
    {"keypad Enter", "NumpadEnter", "Enter", none, {13}},
    // Fixed keys.
    {"Enter", "Enter", "Enter", none, {13}},
    {"Ctrl+Enter", "Enter", "Enter", ctrl, {10}},
    {"ESC", "Escape", "Escape", none, {27}},
    {"Backspace", "Backspace", "Backspace", none, {8}},
    {"Ctrl+Backspace", "Backspace", "Backspace", ctrl, {127}},
    {"Alt+Backspace", "Backspace", "Backspace", alt, {0, 14}},
    {"Tab", "Tab", "Tab", none, {9}},
    {"Shift+Tab", "Tab", "Tab", shift, {0, 15}},
    // Ctrl: control codes, from the position where the layout has no Latin letter.
    {"Ctrl+C", "KeyC", "c", ctrl, {3}},
    {"Ctrl+C on a Russian layout", "KeyC", "\xd1\x81", ctrl, {3}},
    {"Ctrl+[", "BracketLeft", "[", ctrl, {27}},
    {"Ctrl+2", "Digit2", "2", ctrl, {0, 3}},
    {"Ctrl+6", "Digit6", "6", ctrl, {30}},
    {"Ctrl+minus", "Minus", "-", ctrl, {31}},
    {"Ctrl+; had no code", "Semicolon", ";", ctrl, {}},
    // Alt: the key by its position, whatever the layout types there.
    {"Alt+X", "KeyX", "x", alt, {0, 45}},
    {"Alt+X with Shift", "KeyX", "X", alt | shift, {0, 45}},
    {"Alt at the US semicolon's place (M in France) had no code", "Semicolon", "m", alt, {}},
    {"Alt+Q on a French layout", "KeyA", "q", alt, {0, 30}},
    {"Alt+1", "Digit1", "1", alt, {0, 120}},
    {"Alt+0", "Digit0", "0", alt, {0, 129}},
    {"Alt+equals", "Equal", "=", alt, {0, 131}},
    {"Alt+Ctrl+letter had no code", "KeyX", "x", alt | ctrl, {}},
    // Modifiers alone give nothing.
    {"Shift alone", "ShiftLeft", "Shift", shift, {}},
    {"Alt alone", "AltLeft", "Alt", alt, {}},
    {"NumLock", "NumLock", "NumLock", none, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, PageKeys, testing::ValuesIn(kCases));

} // namespace
