// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's modifiers as the keyboard model has them: the right Alt key is AltGr on many layouts, and
// on X11 it often arrives as plain KMOD_RALT, so it counts as AltGr as well as Alt (KMOD_MODE is
// AltGr itself). Num Lock comes from the keyboard with every event.
#include "window_keys.h"

#include "input/key_position.h"

namespace platform {

namespace {

using P = KeyPosition;

// clang-format off
constexpr NamedPosition<SDL_Scancode> kPositions[] = {
    {SDL_SCANCODE_ESCAPE, P::escape}, {SDL_SCANCODE_1, P::digit1}, {SDL_SCANCODE_2, P::digit2},
    {SDL_SCANCODE_3, P::digit3}, {SDL_SCANCODE_4, P::digit4}, {SDL_SCANCODE_5, P::digit5},
    {SDL_SCANCODE_6, P::digit6}, {SDL_SCANCODE_7, P::digit7}, {SDL_SCANCODE_8, P::digit8},
    {SDL_SCANCODE_9, P::digit9}, {SDL_SCANCODE_0, P::digit0}, {SDL_SCANCODE_MINUS, P::minus},
    {SDL_SCANCODE_EQUALS, P::equal}, {SDL_SCANCODE_BACKSPACE, P::backspace}, {SDL_SCANCODE_TAB, P::tab},
    {SDL_SCANCODE_Q, P::q}, {SDL_SCANCODE_W, P::w}, {SDL_SCANCODE_E, P::e}, {SDL_SCANCODE_R, P::r},
    {SDL_SCANCODE_T, P::t}, {SDL_SCANCODE_Y, P::y}, {SDL_SCANCODE_U, P::u}, {SDL_SCANCODE_I, P::i},
    {SDL_SCANCODE_O, P::o}, {SDL_SCANCODE_P, P::p}, {SDL_SCANCODE_LEFTBRACKET, P::bracket_left},
    {SDL_SCANCODE_RIGHTBRACKET, P::bracket_right}, {SDL_SCANCODE_RETURN, P::enter},
    {SDL_SCANCODE_RETURN2, P::enter}, {SDL_SCANCODE_LCTRL, P::ctrl_left},
    {SDL_SCANCODE_A, P::a}, {SDL_SCANCODE_S, P::s}, {SDL_SCANCODE_D, P::d}, {SDL_SCANCODE_F, P::f},
    {SDL_SCANCODE_G, P::g}, {SDL_SCANCODE_H, P::h}, {SDL_SCANCODE_J, P::j}, {SDL_SCANCODE_K, P::k},
    {SDL_SCANCODE_L, P::l}, {SDL_SCANCODE_SEMICOLON, P::semicolon}, {SDL_SCANCODE_APOSTROPHE, P::quote},
    {SDL_SCANCODE_GRAVE, P::backquote}, {SDL_SCANCODE_LSHIFT, P::shift_left},
    {SDL_SCANCODE_BACKSLASH, P::backslash}, {SDL_SCANCODE_NONUSHASH, P::backslash},
    {SDL_SCANCODE_Z, P::z}, {SDL_SCANCODE_X, P::x}, {SDL_SCANCODE_C, P::c}, {SDL_SCANCODE_V, P::v},
    {SDL_SCANCODE_B, P::b}, {SDL_SCANCODE_N, P::n}, {SDL_SCANCODE_M, P::m}, {SDL_SCANCODE_COMMA, P::comma},
    {SDL_SCANCODE_PERIOD, P::period}, {SDL_SCANCODE_SLASH, P::slash}, {SDL_SCANCODE_RSHIFT, P::shift_right},
    {SDL_SCANCODE_KP_MULTIPLY, P::keypad_multiply}, {SDL_SCANCODE_LALT, P::alt_left},
    {SDL_SCANCODE_SPACE, P::space}, {SDL_SCANCODE_CAPSLOCK, P::caps_lock},
    {SDL_SCANCODE_F1, P::f1}, {SDL_SCANCODE_F2, P::f2}, {SDL_SCANCODE_F3, P::f3}, {SDL_SCANCODE_F4, P::f4},
    {SDL_SCANCODE_F5, P::f5}, {SDL_SCANCODE_F6, P::f6}, {SDL_SCANCODE_F7, P::f7}, {SDL_SCANCODE_F8, P::f8},
    {SDL_SCANCODE_F9, P::f9}, {SDL_SCANCODE_F10, P::f10}, {SDL_SCANCODE_F11, P::f11},
    {SDL_SCANCODE_F12, P::f12}, {SDL_SCANCODE_NUMLOCKCLEAR, P::num_lock},
    {SDL_SCANCODE_SCROLLLOCK, P::scroll_lock}, {SDL_SCANCODE_KP_7, P::keypad_7},
    {SDL_SCANCODE_KP_8, P::keypad_8}, {SDL_SCANCODE_KP_9, P::keypad_9},
    {SDL_SCANCODE_KP_MINUS, P::keypad_subtract}, {SDL_SCANCODE_KP_4, P::keypad_4},
    {SDL_SCANCODE_KP_5, P::keypad_5}, {SDL_SCANCODE_KP_6, P::keypad_6}, {SDL_SCANCODE_KP_PLUS, P::keypad_add},
    {SDL_SCANCODE_KP_1, P::keypad_1}, {SDL_SCANCODE_KP_2, P::keypad_2}, {SDL_SCANCODE_KP_3, P::keypad_3},
    {SDL_SCANCODE_KP_0, P::keypad_0}, {SDL_SCANCODE_KP_PERIOD, P::keypad_decimal},
    {SDL_SCANCODE_NONUSBACKSLASH, P::intl_backslash}, {SDL_SCANCODE_KP_ENTER, P::keypad_enter},
    {SDL_SCANCODE_RCTRL, P::ctrl_right}, {SDL_SCANCODE_KP_DIVIDE, P::keypad_divide},
    {SDL_SCANCODE_PRINTSCREEN, P::print_screen}, {SDL_SCANCODE_RALT, P::alt_right},
    {SDL_SCANCODE_MODE, P::alt_right}, {SDL_SCANCODE_HOME, P::home}, {SDL_SCANCODE_UP, P::up},
    {SDL_SCANCODE_PAGEUP, P::page_up}, {SDL_SCANCODE_LEFT, P::left}, {SDL_SCANCODE_RIGHT, P::right},
    {SDL_SCANCODE_END, P::end}, {SDL_SCANCODE_DOWN, P::down}, {SDL_SCANCODE_PAGEDOWN, P::page_down},
    {SDL_SCANCODE_INSERT, P::insert}, {SDL_SCANCODE_DELETE, P::del}, {SDL_SCANCODE_LGUI, P::meta_left},
    {SDL_SCANCODE_RGUI, P::meta_right}, {SDL_SCANCODE_APPLICATION, P::context_menu}};
// clang-format on

} // namespace

// Looks the scancode up in the table above. Several scancodes may share one position:
// SDL_SCANCODE_RETURN and SDL_SCANCODE_RETURN2 both give enter, and SDL_SCANCODE_RALT and
// SDL_SCANCODE_MODE both give alt_right, so a position can't be turned back into a single
// scancode.
KeyPosition position_of(SDL_Scancode scancode) {
    return position_named(kPositions, scancode);
}

// Built from this one event alone: the held modifiers are those SDL stored in it, so no state is
// kept between calls and a missed key-up can't leave a modifier stuck here.
KeyPress press_of(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    KeyPress press;
    press.position = position_of(key.keysym.scancode);
    // The masks for Shift, Ctrl and Alt each join a left and a right bit, so the test is for any
    // bit set; comparing with the whole mask would need both keys down.
    press.held.shift = (mod & KMOD_SHIFT) != 0;
    press.held.ctrl = (mod & KMOD_CTRL) != 0;
    press.held.alt = (mod & KMOD_ALT) != 0;
    // With KMOD_RALT alone both alt and altgr are set, with KMOD_LALT only alt, and with KMOD_MODE
    // only altgr.
    press.held.altgr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    press.held.num_lock = (mod & KMOD_NUM) != 0;
    press.repeat = key.repeat != 0;
    const SDL_Keycode sym = key.keysym.sym;
    // Printable ASCII only: 'a' (97) is kept, while Return (13), Delete (127) and é (233) leave
    // the field at its default. SDL gives keys without a character, such as F1, codes far above
    // this range. The keycode ignores Shift, so Shift+A still gives 'a'.
    if (sym >= 32 && sym < 127) press.layout_character = static_cast<char>(sym);
    return press;
}

WindowKey WindowKeys::key_down(const SDL_KeyboardEvent& key, std::vector<std::uint8_t>& out) {
    const KeyPress press = press_of(key);
    // `out` may already hold codes of earlier events, so growth is what counts: from 3 to 5 means
    // this key gave codes, from 3 to 3 that it gave none.
    const std::size_t before = out.size();
    const WindowKey window = press_key(press, out);
    // This clears the mark as well as setting it, so one left by a key that sent no text is
    // dropped at the next ordinary key without codes. Modifiers and window keys leave it as it
    // was.
    if (window == WindowKey::none && !is_modifier(press.position)) swallow_text_ = out.size() != before;
    return window;
}

// Relies on events arriving in SDL's order, the key-down before its text, since the mark it tests
// was left by key_down.
void WindowKeys::text_input(const char* utf8, std::vector<std::uint8_t>& out) {
    if (swallow_text_) {
        // One text event per key press: later text (an input method's) is taken again.
        swallow_text_ = false;
        // The whole event is dropped, however many characters it carries, and `out` stays as it
        // was.
        return;
    }
    put_text(utf8, out);
}

} // namespace platform
