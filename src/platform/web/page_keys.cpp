// SPDX-License-Identifier: GPL-2.0-or-later
// The browser tells AltGr apart (getModifierState('AltGraph')), so Alt is either Alt key; the
// keypad's keys come with their text, Num Lock and Shift already applied.
#include "page_keys.h"

#include <algorithm>

#include "input/program_keys.h"

namespace platform {

namespace {

using P = KeyPosition;
using std::string_view;

// clang-format off
constexpr NamedPosition<string_view> kPositions[] = {
    {"Escape", P::escape}, {"Digit1", P::digit1}, {"Digit2", P::digit2}, {"Digit3", P::digit3},
    {"Digit4", P::digit4}, {"Digit5", P::digit5}, {"Digit6", P::digit6}, {"Digit7", P::digit7},
    {"Digit8", P::digit8}, {"Digit9", P::digit9}, {"Digit0", P::digit0}, {"Minus", P::minus},
    {"Equal", P::equal}, {"Backspace", P::backspace}, {"Tab", P::tab},
    {"KeyQ", P::q}, {"KeyW", P::w}, {"KeyE", P::e}, {"KeyR", P::r}, {"KeyT", P::t}, {"KeyY", P::y},
    {"KeyU", P::u}, {"KeyI", P::i}, {"KeyO", P::o}, {"KeyP", P::p}, {"BracketLeft", P::bracket_left},
    {"BracketRight", P::bracket_right}, {"Enter", P::enter}, {"ControlLeft", P::ctrl_left},
    {"KeyA", P::a}, {"KeyS", P::s}, {"KeyD", P::d}, {"KeyF", P::f}, {"KeyG", P::g}, {"KeyH", P::h},
    {"KeyJ", P::j}, {"KeyK", P::k}, {"KeyL", P::l}, {"Semicolon", P::semicolon}, {"Quote", P::quote},
    {"Backquote", P::backquote}, {"ShiftLeft", P::shift_left}, {"Backslash", P::backslash},
    {"KeyZ", P::z}, {"KeyX", P::x}, {"KeyC", P::c}, {"KeyV", P::v}, {"KeyB", P::b}, {"KeyN", P::n},
    {"KeyM", P::m}, {"Comma", P::comma}, {"Period", P::period}, {"Slash", P::slash},
    {"ShiftRight", P::shift_right}, {"NumpadMultiply", P::keypad_multiply}, {"AltLeft", P::alt_left},
    {"Space", P::space}, {"CapsLock", P::caps_lock},
    {"F1", P::f1}, {"F2", P::f2}, {"F3", P::f3}, {"F4", P::f4}, {"F5", P::f5}, {"F6", P::f6},
    {"F7", P::f7}, {"F8", P::f8}, {"F9", P::f9}, {"F10", P::f10}, {"F11", P::f11}, {"F12", P::f12},
    {"NumLock", P::num_lock}, {"ScrollLock", P::scroll_lock},
    {"Numpad7", P::keypad_7}, {"Numpad8", P::keypad_8}, {"Numpad9", P::keypad_9},
    {"NumpadSubtract", P::keypad_subtract}, {"Numpad4", P::keypad_4}, {"Numpad5", P::keypad_5},
    {"Numpad6", P::keypad_6}, {"NumpadAdd", P::keypad_add}, {"Numpad1", P::keypad_1},
    {"Numpad2", P::keypad_2}, {"Numpad3", P::keypad_3}, {"Numpad0", P::keypad_0},
    {"NumpadDecimal", P::keypad_decimal}, {"IntlBackslash", P::intl_backslash},
    {"NumpadEnter", P::keypad_enter}, {"ControlRight", P::ctrl_right}, {"NumpadDivide", P::keypad_divide},
    {"PrintScreen", P::print_screen}, {"AltRight", P::alt_right}, {"AltGraph", P::alt_right},
    {"Home", P::home}, {"ArrowUp", P::up}, {"PageUp", P::page_up}, {"ArrowLeft", P::left},
    {"ArrowRight", P::right}, {"End", P::end}, {"ArrowDown", P::down}, {"PageDown", P::page_down},
    {"Insert", P::insert}, {"Delete", P::del}, {"MetaLeft", P::meta_left}, {"MetaRight", P::meta_right},
    {"ContextMenu", P::context_menu}};
// clang-format on

} // namespace

KeyPosition position_of(string_view code) {
    return position_named(kPositions, code);
}

// The span views a constexpr array of static storage, so it stays valid for the whole run. Two
// names, AltRight and AltGraph, share one position, so a search by position can find more than one
// entry.
std::span<const NamedPosition<string_view>> page_code_table() {
    return kPositions;
}

// Unpacks the modifier bits one by one; they are independent, so 5 (1 + 4) gives shift and alt
// held, and 16 alone gives a repeat with nothing held.
KeyPress press_of(string_view code, string_view key, int modifiers) {
    KeyPress press;
    press.position = position_of(code);
    press.held.shift = (modifiers & kPageShift) != 0;
    press.held.ctrl = (modifiers & kPageCtrl) != 0;
    press.held.alt = (modifiers & kPageAlt) != 0;
    press.held.altgr = (modifiers & kPageAltGraph) != 0;
    press.repeat = (modifiers & kPageRepeat) != 0;
    press.text = key;
    return press;
}

PageAnswer page_key_down(string_view code, string_view key, int modifiers, std::vector<std::uint8_t>& out) {
    // The caller's vector may already hold codes, so what this press added is told by growth, not
    // by whether `out` is empty.
    const std::size_t before = out.size();
    switch (press_key(press_of(code, key, modifiers), out)) {
    // The press asked nothing of the window: it is taken if it gave codes, else left to the
    // browser. zize_key_down may still turn this kPageTaken into kPageLeft when program_uses()
    // says no.
    case WindowKey::none: return out.size() != before ? kPageTaken : kPageLeft;
    // Taken even when no code was added; zize_key_down then keeps the answer, as it asks
    // program_uses() only about presses that gave codes.
    case WindowKey::held: return kPageTaken;
    case WindowKey::full_screen: return kPageFullScreen;
    case WindowKey::save: return kPageSave;
    case WindowKey::save_shared: return kPageSaveShared;
    }
    // Reached only by a value that no case names; the key then stays the browser's.
    return kPageLeft;
}

// One code the program uses is enough to claim the whole key, and an empty list claims nothing in
// either mode. In the picture {32} gives true by the space test alone, while in text mode any
// single code, such as 3 for Ctrl-C, does.
bool program_uses(const std::vector<std::uint8_t>& codes, bool picture) {
    if (!picture) return !codes.empty();
    constexpr std::uint8_t kBackspace = 8;
    constexpr std::uint8_t kSpace = 32;
    return std::any_of(codes.begin(), codes.end(), [](std::uint8_t code) {
        return is_command_code(code) || code == kEndCode || code == kBackspace || code == kSpace;
    });
}

} // namespace platform
