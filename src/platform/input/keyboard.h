// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard model every screen with keys shares: a key pressed (its position, the modifiers
// held, Num Lock, and the text it typed) gives the original keyboard's codes, or is one of the
// window's own keys. A screen only names its keys' positions and hands their text on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "key_position.h"

namespace platform {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    // Either Alt key. Alt codes, which go by the key's position, take it without AltGr.
    bool alt = false;
    // The key that types a layout's third characters: AltGr, or a right Alt that may be it. With
    // it a key gives the character the layout has, never a Ctrl or Alt code.
    bool altgr = false;
    // Num Lock is on. Where the text comes with the key, the system has applied it already and the
    // text says what a keypad key is.
    bool num_lock = false;
};

struct KeyPress {
    KeyPosition position = KeyPosition::none;
    Modifiers held;
    // The key is held down and repeats.
    bool repeat = false;
    // What the key typed, as UTF-8, where the screen tells it with the key: one character, or a
    // key's name ("ArrowUp", "Dead") or nothing where it typed none. Unset where the text comes on
    // its own afterwards (SDL's text events): it is then taken by `put_text` unless the press gave
    // codes.
    std::optional<std::string_view> text;
    // The ASCII character the layout has on the key without modifiers, where the screen knows it
    // apart from the text (SDL's keycode); 0 takes it from `text`.
    char layout_character = 0;
};

// A key the window keeps for itself, which reaches the program as no code.
enum class WindowKey : std::uint8_t {
    none,        // the program's key
    held,        // a window key repeating: nothing to do again
    full_screen, // Alt+Enter, either Enter: between the window and the whole screen
    save,        // Print Screen: the picture on screen as a file
    save_shared, // Shift+Print Screen: the same at the size for sharing
};

// Modifier keys (Shift, Ctrl, Alt, AltGr, the logo keys and the locks) give nothing alone.
bool is_modifier(KeyPosition position);

// The window's own key the press is, or WindowKey::none.
WindowKey window_key(const KeyPress& press);

// Appends the original keyboard's codes for the press: one for a character, 0 and a scan code for
// a key without one, nothing for a modifier alone or a key the original keyboard had no code for.
void put_key_codes(const KeyPress& press, std::vector<std::uint8_t>& out);

// What a screen does with a press: a window key, or else the press's codes appended to `out`.
WindowKey press_key(const KeyPress& press, std::vector<std::uint8_t>& out);

// The position of the key that types `c` on a US keyboard: a letter (a capital: its letter's key),
// a top-row digit, `-`, `=`, `[`, `]` or `\`; none for any other character.
KeyPosition us_position(char c);

// Appends the code page 437 codes of text typed on its own; characters the original machine did
// not have, and malformed bytes, give nothing.
void put_text(std::string_view utf8, std::vector<std::uint8_t>& out);

} // namespace platform
