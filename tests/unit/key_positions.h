// SPDX-License-Identifier: GPL-2.0-or-later
// Every key position, for the tests that check a screen's table names each of them.
#pragma once

#include "input/key_position.h"

namespace test_support {

using platform::KeyPosition;

// clang-format off
inline constexpr KeyPosition kAllKeyPositions[] = {
    KeyPosition::escape, KeyPosition::digit1, KeyPosition::digit2, KeyPosition::digit3, KeyPosition::digit4,
    KeyPosition::digit5, KeyPosition::digit6, KeyPosition::digit7, KeyPosition::digit8, KeyPosition::digit9,
    KeyPosition::digit0, KeyPosition::minus, KeyPosition::equal, KeyPosition::backspace, KeyPosition::tab,
    KeyPosition::q, KeyPosition::w, KeyPosition::e, KeyPosition::r, KeyPosition::t, KeyPosition::y,
    KeyPosition::u, KeyPosition::i, KeyPosition::o, KeyPosition::p, KeyPosition::bracket_left,
    KeyPosition::bracket_right, KeyPosition::enter, KeyPosition::ctrl_left, KeyPosition::a, KeyPosition::s,
    KeyPosition::d, KeyPosition::f, KeyPosition::g, KeyPosition::h, KeyPosition::j, KeyPosition::k,
    KeyPosition::l, KeyPosition::semicolon, KeyPosition::quote, KeyPosition::backquote,
    KeyPosition::shift_left, KeyPosition::backslash, KeyPosition::z, KeyPosition::x, KeyPosition::c,
    KeyPosition::v, KeyPosition::b, KeyPosition::n, KeyPosition::m, KeyPosition::comma, KeyPosition::period,
    KeyPosition::slash, KeyPosition::shift_right, KeyPosition::keypad_multiply, KeyPosition::alt_left,
    KeyPosition::space, KeyPosition::caps_lock, KeyPosition::f1, KeyPosition::f2, KeyPosition::f3,
    KeyPosition::f4, KeyPosition::f5, KeyPosition::f6, KeyPosition::f7, KeyPosition::f8, KeyPosition::f9,
    KeyPosition::f10, KeyPosition::num_lock, KeyPosition::scroll_lock, KeyPosition::keypad_7,
    KeyPosition::keypad_8, KeyPosition::keypad_9, KeyPosition::keypad_subtract, KeyPosition::keypad_4,
    KeyPosition::keypad_5, KeyPosition::keypad_6, KeyPosition::keypad_add, KeyPosition::keypad_1,
    KeyPosition::keypad_2, KeyPosition::keypad_3, KeyPosition::keypad_0, KeyPosition::keypad_decimal,
    KeyPosition::intl_backslash, KeyPosition::f11, KeyPosition::f12, KeyPosition::keypad_enter,
    KeyPosition::ctrl_right, KeyPosition::keypad_divide, KeyPosition::print_screen, KeyPosition::alt_right,
    KeyPosition::home, KeyPosition::up, KeyPosition::page_up, KeyPosition::left, KeyPosition::right,
    KeyPosition::end, KeyPosition::down, KeyPosition::page_down, KeyPosition::insert, KeyPosition::del,
    KeyPosition::meta_left, KeyPosition::meta_right, KeyPosition::context_menu};
// clang-format on

} // namespace test_support
