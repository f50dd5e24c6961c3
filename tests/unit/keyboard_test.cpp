// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "input/scan_codes.h"

namespace {

using platform::KeyPosition;
using platform::KeyPress;
using platform::WindowKey;
using P = KeyPosition;
using Codes = std::vector<int>;

// Tests how key presses become the program's byte codes and how the window's own keys are told
// apart from them. Most cases are rows of one table, each naming one or more presses, the codes
// they give together and the window key each one is; a parameterised test runs put_key_codes and
// window_key on them. Presses are built either with their text or without it, and these bits say
// which modifiers are held and whether the key repeats. A code is one byte, or 0 followed by a
// second byte for keys without a character. Separate tests cover press_key, text that arrives
// alone and the numbering of the key positions.
enum Held : int { none = 0, shift = 1, ctrl = 2, alt = 4, altgr = 8, num = 16, repeat = 32 };

// Turns the bit mask into the press's flags. The right Alt key has its own bit besides alt, so
// rows for it usually set both, and a row with alt alone stands for an ordinary Alt press.
KeyPress held(KeyPress press, int mods) {
    press.held = {(mods & shift) != 0, (mods & ctrl) != 0, (mods & alt) != 0, (mods & altgr) != 0,
                  (mods & num) != 0};
    // Repeating is a property of the press itself, not one of the held modifiers, and decides
    // whether a window key acts again.
    press.repeat = (mods & repeat) != 0;
    return press;
}

// A press whose text comes on its own afterwards, as in the window; `layout` is the character
// the layout has on the key.
KeyPress later(KeyPosition position, int mods = none, char layout = 0) {
    // The text stays unset, which is what makes a plain letter give no code yet: its character is
    // expected from a later text event.
    KeyPress press;
    press.position = position;
    // 0 says the layout has no usable character on the key. Ctrl+C on a Cyrillic layout is such a
    // press and still gives 3, from the key's position.
    press.layout_character = layout;
    return held(press, mods);
}

// A press with the text it typed, as on the page.
KeyPress typed(KeyPosition position, const char* text, int mods = none) {
    KeyPress press;
    press.position = position;
    // The text may also be the name of a key, such as "F1", "Dead" or "Enter". The table expects
    // such names not to be typed as characters: "Dead" gives nothing and "F1" gives 0, 59.
    press.text = text;
    return held(press, mods);
}

// Presses, the codes they give in turn, and the window key each is.
struct Row {
    // Names the case in test names and failure messages, so it should differ from row to row.
    std::string what;
    std::vector<KeyPress> presses;
    // The codes of all the presses joined in order, so two presses with two-byte codes give four
    // numbers.
    Codes codes;
    // Each press of the row must give this same window key, so presses that differ in it need
    // separate rows.
    WindowKey window = WindowKey::none;
};

// googletest finds this function by its name and prints the row's title in place of the raw bytes
// of the struct.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.what;
}

// Passes one vector through all the presses, which relies on put_key_codes adding to the end and
// not clearing what is there.
Codes codes_of(const std::vector<KeyPress>& presses) {
    std::vector<std::uint8_t> out;
    for (const KeyPress& press : presses)
        platform::put_key_codes(press, out);
    // Widened to int so that a failed comparison shows numbers such as 27 and not control
    // characters.
    return {out.begin(), out.end()};
}

// The function keys F1 to F10 with each modifier.
void add_function_keys(std::vector<Row>& rows) {
    // Each form has its own run of ten codes after the 0: F1 to F10 are 59 to 68, with Shift 84 to
    // 93, with Ctrl 94 to 103 and with Alt 104 to 113. The right Alt key gives the same codes as
    // the left.
    const struct {
        const char* name;
        int mods;
        int first;
    } forms[] = {{"", none, 59},
                 {"Shift+", shift, 84},
                 {"Ctrl+", ctrl, 94},
                 {"Alt+", alt, 104},
                 {"right Alt+", alt | altgr, 104}};
    for (const auto& form : forms) {
        // Stops at F10 because F11 and F12 do not continue these runs; they have a row of their
        // own in the table, with codes from 133 to 140.
        for (int n = 0; n < 10; ++n) {
            // Counting up from F1 works only while the ten positions are numbered consecutively.
            // The position test at the end pins both F1 and F10.
            const auto position = static_cast<P>(static_cast<int>(P::f1) + n);
            // For Shift+F10 this expects 0 and 84 + 9 = 93.
            rows.push_back({std::string(form.name) + "F" + std::to_string(n + 1),
                            {later(position, form.mods)},
                            {0, form.first + n}});
        }
    }
}

// The keypad's digit keys as their text comes on its own: Num Lock, turned round by Shift, says
// whether they are the cursor keys; as digits they give their text, later.
void add_keypad_digit_keys(std::vector<Row>& rows) {
    // The cursor codes are written out one by one because the run from 71 to 83 has gaps at 74 and
    // 78.
    const struct {
        P position;
        const char* name;
        int cursor;
    } keys[] = {{P::keypad_7, "7", 71}, {P::keypad_8, "8", 72},          {P::keypad_9, "9", 73},
                {P::keypad_4, "4", 75}, {P::keypad_5, "5", 76},          {P::keypad_6, "6", 77},
                {P::keypad_1, "1", 79}, {P::keypad_2, "2", 80},          {P::keypad_3, "3", 81},
                {P::keypad_0, "0", 82}, {P::keypad_decimal, "point", 83}};
    for (const auto& [position, digit, cursor] : keys) {
        const std::string name = std::string("keypad ") + digit;
        // With neither or both of Num Lock and Shift the key moves the cursor: keypad 7 gives 0,
        // 71 in both rows.
        rows.push_back({name + " without NumLock", {later(position)}, {0, cursor}});
        rows.push_back({name + " with NumLock and Shift", {later(position, num | shift)}, {0, cursor}});
        // With just one of the two the key is a digit, and no code may be given yet, or the digit
        // would be entered twice once its text arrives.
        rows.push_back({name + " with NumLock", {later(position, num)}, {}});
        rows.push_back({name + " with Shift", {later(position, shift)}, {}});
    }
}

// The keypad's operators give their character whatever is held, and whether or not their text
// comes with them.
void add_keypad_operators(std::vector<Row>& rows) {
    // These keys differ from the digit keys in that their character does not depend on Num Lock,
    // so it can be given at once without waiting for text.
    const struct {
        P position;
        const char* name;
        const char* text;
    } keys[] = {{P::keypad_add, "plus", "+"},
                {P::keypad_subtract, "minus", "-"},
                {P::keypad_multiply, "star", "*"},
                {P::keypad_divide, "slash", "/"}};
    // Ctrl and Alt are among the forms because elsewhere they replace a key's character with
    // another code or drop it; here '+' stays 43.
    const std::pair<const char*, int> forms[] = {
        {"", none}, {" with NumLock", num}, {" with Alt", alt}, {" with Ctrl", ctrl}, {" with Shift", shift}};
    for (const auto& [position, name, text] : keys) {
        for (const auto& [form, mods] : forms) {
            const int c = text[0];
            // The same code is expected with and without text, so both kinds of press must lead to
            // one character and not to none or two.
            rows.push_back({std::string("keypad ") + name + form, {later(position, mods)}, {c}});
            rows.push_back({std::string("keypad ") + name + form + ", its text given",
                            {typed(position, text, mods)},
                            {c}});
        }
    }
}

// Builds the whole table: the rows written out here, then the generated ones for function keys and
// keypad. The written rows fix which rule wins when several could apply. With both Ctrl and Alt,
// F1 gives Alt's 104, yet a letter has no code unless AltGr typed it. Ctrl with a letter follows
// the layout's character, so the key at q on AZERTY gives 1 for a, while Alt follows the position,
// so the same letter typed there would not matter. A combination without a code of its own falls
// back to the plain key, as Ctrl+Up gives 0, 72.
std::vector<Row> rows() {
    // clang-format off
    std::vector<Row> rows = {
        // Characters: from the key's text, so the layout applies.
        {"a letter", {typed(P::a, "a")}, {'a'}},
        {"a capital", {typed(P::a, "A", shift)}, {'A'}},
        {"plus on the top row", {typed(P::equal, "+", shift)}, {'+'}},
        {"a German layout's z", {typed(P::y, "z")}, {'z'}},
        {"a character of code page 437", {typed(P::semicolon, "\xc3\xa9")}, {130}},
        {"a character code page 437 lacks", {typed(P::e, "\xe2\x82\xac", altgr | ctrl | alt)}, {}},
        {"AltGr types a character", {typed(P::q, "@", altgr | alt)}, {'@'}},
        {"AltGr as Ctrl+Alt types a character", {typed(P::q, "@", altgr | ctrl | alt)}, {'@'}},
        {"a dead key", {typed(P::bracket_left, "Dead")}, {}},
        {"a key without a position types its text", {typed(P::none, "x")}, {'x'}},
        {"a key without a position or a character", {typed(P::none, "F13")}, {}},
        // ... and nothing yet where the text comes on its own.
        {"a letter, its text to come", {later(P::a, none, 'a')}, {}},
        {"a right Alt letter, its text to come", {later(P::x, alt | altgr, 'x')}, {}},
        {"AltGr with Ctrl, its text to come", {later(P::q, ctrl | alt | altgr, 'q')}, {}},
        // Keys without a character: 0 and the scan code, with the modifiers' codes.
        {"F1 with its name as text", {typed(P::f1, "F1")}, {0, 59}},
        {"F11 and F12 with each modifier",
         {later(P::f11), later(P::f12), later(P::f11, shift), later(P::f12, shift), later(P::f11, ctrl),
          later(P::f12, ctrl), later(P::f11, alt), later(P::f12, alt | altgr)},
         {0, 133, 0, 134, 0, 135, 0, 136, 0, 137, 0, 138, 0, 139, 0, 140}},
        {"Alt wins over Ctrl, Ctrl over Shift", {later(P::f1, ctrl | alt), later(P::f1, ctrl | shift)},
         {0, 104, 0, 94}},
        {"cursor block",
         {later(P::home), later(P::up), later(P::page_up), later(P::left), later(P::right), later(P::end),
          later(P::down), later(P::page_down), later(P::insert), later(P::del)},
         {0, 71, 0, 72, 0, 73, 0, 75, 0, 77, 0, 79, 0, 80, 0, 81, 0, 82, 0, 83}},
        {"Ctrl with the cursor block",
         {later(P::left, ctrl), later(P::right, ctrl), later(P::end, ctrl), later(P::page_down, ctrl),
          later(P::home, ctrl), later(P::page_up, ctrl)},
         {0, 115, 0, 116, 0, 117, 0, 118, 0, 119, 0, 132}},
        {"combinations without a code of their own",
         {later(P::up, ctrl), later(P::home, shift), later(P::left, alt), later(P::del, ctrl)},
         {0, 72, 0, 71, 0, 75, 0, 83}},
        {"Alt+Home is Home", {typed(P::home, "Home", alt)}, {0, 71}},
        // The keypad's digit keys with their text: the system has applied Num Lock and Shift.
        {"keypad 8 with NumLock, its text given", {typed(P::keypad_8, "8")}, {'8'}},
        {"keypad 8 without NumLock, its text given", {typed(P::keypad_8, "ArrowUp")}, {0, 72}},
        {"keypad 5 without NumLock, its text given", {typed(P::keypad_5, "Clear")}, {0, 76}},
        {"keypad point without NumLock, its text given", {typed(P::keypad_decimal, "Delete")}, {0, 83}},
        {"Ctrl+keypad 4 without NumLock", {later(P::keypad_4, ctrl)}, {0, 115}},
        // Fixed keys.
        {"Enter", {typed(P::enter, "Enter")}, {13}},
        {"keypad Enter", {later(P::keypad_enter, num)}, {13}},
        {"Ctrl+Enter", {later(P::enter, ctrl), later(P::keypad_enter, ctrl)}, {10, 10}},
        {"Escape", {later(P::escape)}, {27}},
        {"Backspace", {later(P::backspace)}, {8}},
        {"Ctrl+Backspace", {later(P::backspace, ctrl)}, {127}},
        {"Alt+Backspace", {later(P::backspace, alt), later(P::backspace, alt | altgr)}, {0, 14, 0, 14}},
        {"Tab", {typed(P::tab, "Tab")}, {9}},
        {"Shift+Tab", {later(P::tab, shift)}, {0, 15}},
        {"Alt+Tab", {later(P::tab, alt)}, {9}},
        // Ctrl: control codes of the layout's character, or of the position's where the layout has
        // no Latin letter there.
        {"Ctrl+A", {later(P::a, ctrl, 'a')}, {1}},
        {"Ctrl+Z", {later(P::z, ctrl, 'z')}, {26}},
        {"Ctrl+Shift+C", {later(P::c, ctrl | shift, 'c')}, {3}},
        {"Ctrl+C", {typed(P::c, "c", ctrl)}, {3}},
        {"Ctrl+A on AZERTY follows the layout", {later(P::q, ctrl, 'a')}, {1}},
        {"Ctrl+C on a Cyrillic layout, by position", {later(P::c, ctrl)}, {3}},
        {"Ctrl+C on a Russian layout, its text given", {typed(P::c, "\xd1\x81", ctrl)}, {3}},
        {"Ctrl+[", {later(P::bracket_left, ctrl, '[')}, {27}},
        {"Ctrl+\\", {later(P::backslash, ctrl, '\\')}, {28}},
        {"Ctrl+]", {later(P::bracket_right, ctrl, ']')}, {29}},
        {"Ctrl+2", {later(P::digit2, ctrl, '2')}, {0, 3}},
        {"Ctrl+2 on AZERTY", {later(P::digit2, ctrl)}, {0, 3}},
        {"Ctrl+6", {later(P::digit6, ctrl, '6')}, {30}},
        {"Ctrl+minus", {later(P::minus, ctrl, '-')}, {31}},
        {"Ctrl+; had no code", {typed(P::semicolon, ";", ctrl)}, {}},
        // Alt: the key by its position, whatever the layout types there.
        {"Alt+X", {typed(P::x, "x", alt)}, {0, 45}},
        {"Alt+X with Shift", {typed(P::x, "X", alt | shift)}, {0, 45}},
        {"Alt+C, its text to come", {later(P::c, alt, 'c')}, {0, 46}},
        {"Alt+Q on a French layout", {typed(P::a, "q", alt)}, {0, 30}},
        {"rows of letters",
         {later(P::q, alt), later(P::p, alt), later(P::a, alt), later(P::l, alt), later(P::z, alt)},
         {0, 16, 0, 25, 0, 30, 0, 38, 0, 44}},
        {"digit row",
         {later(P::digit1, alt), later(P::digit9, alt), later(P::digit0, alt), later(P::minus, alt),
          later(P::equal, alt)},
         {0, 120, 0, 128, 0, 129, 0, 130, 0, 131}},
        {"Alt at the US semicolon's place (M in France) had no code", {typed(P::semicolon, "m", alt)}, {}},
        {"Alt+semicolon, its text to come", {later(P::semicolon, alt, ';')}, {}},
        {"Alt+Ctrl+letter had no code", {typed(P::x, "x", alt | ctrl)}, {}},
        // Modifiers alone give nothing.
        {"Shift alone", {typed(P::shift_left, "Shift", shift)}, {}},
        {"Alt alone", {typed(P::alt_left, "Alt", alt)}, {}},
        {"NumLock", {typed(P::num_lock, "NumLock")}, {}},
        {"every modifier alone",
         {later(P::shift_left), later(P::shift_right), later(P::ctrl_left), later(P::ctrl_right),
          later(P::alt_left), later(P::alt_right, alt | altgr), later(P::meta_left), later(P::meta_right),
          later(P::caps_lock), later(P::num_lock), later(P::scroll_lock)},
         {}},
        // The window's own keys; their codes are never given, as the window keeps them.
        {"Alt+Enter", {later(P::enter, alt)}, {13}, WindowKey::full_screen},
        {"Alt+keypad Enter", {typed(P::keypad_enter, "Enter", alt)}, {13}, WindowKey::full_screen},
        {"right Alt+Enter", {later(P::enter, alt | altgr)}, {13}, WindowKey::full_screen},
        {"Ctrl+Alt+Enter is the program's", {later(P::enter, ctrl | alt)}, {10}},
        {"Alt+Enter held down", {later(P::enter, alt | repeat)}, {13}, WindowKey::held},
        {"Enter held down", {later(P::enter, repeat)}, {13}},
        {"Print Screen", {typed(P::print_screen, "PrintScreen")}, {}, WindowKey::save},
        {"Alt+Print Screen", {later(P::print_screen, alt)}, {}, WindowKey::save},
        {"Shift+Print Screen", {later(P::print_screen, shift)}, {}, WindowKey::save_shared},
        {"Print Screen held down", {later(P::print_screen, shift | repeat)}, {}, WindowKey::held},
    };
    // clang-format on
    add_function_keys(rows);
    // The local vector hides this function's own name, so the helpers receive the table and add
    // their rows to its end.
    add_keypad_digit_keys(rows);
    add_keypad_operators(rows);
    // Returned by value and handed to googletest, which makes one test of each row.
    return rows;
}

// Has no state of its own; it only ties the tests to the row type.
class Keyboard : public testing::TestWithParam<Row> {};

// Asks two separate questions about each row. put_key_codes does not hold back the codes of a
// window key, so Alt+Enter has 13 in the table together with full_screen; leaving them out is the
// work of press_key, tested further down.
TEST_P(Keyboard, GivesTheOriginalCodes) {
    // An expectation and not an assertion, so the window keys are still checked when the codes are
    // wrong.
    EXPECT_EQ(codes_of(GetParam().presses), GetParam().codes);
    for (const KeyPress& press : GetParam().presses)
        EXPECT_EQ(platform::window_key(press), GetParam().window);
}

// googletest requires test names within a suite to be unique, so a new row needs a title that
// gives a new name.
INSTANTIATE_TEST_SUITE_P(Table, Keyboard, testing::ValuesIn(rows()), test_support::NamedByWhat{});

// What a screen is handed for a press: a window key and no codes, or the program's codes.
TEST(KeyboardPress, AWindowKeyGivesNoCodes) {
    // One vector serves all the calls, so a code that slips in from an earlier press is seen by
    // the later checks.
    std::vector<std::uint8_t> out;
    // The same press gives 13 through put_key_codes, so an empty vector here shows that press_key
    // kept it back.
    EXPECT_EQ(platform::press_key(later(P::enter, alt), out), WindowKey::full_screen);
    // A held-down Print Screen is reported as held and not as save, which lets a caller ignore it
    // while still knowing that the key is the window's.
    EXPECT_EQ(platform::press_key(later(P::print_screen, repeat), out), WindowKey::held);
    // Must come before the next press, which does add a code.
    EXPECT_TRUE(out.empty());
    // Ctrl takes the press away from the window: it is no window key and gives the program 10, the
    // code of Ctrl+Enter.
    EXPECT_EQ(platform::press_key(later(P::enter, ctrl | alt), out), WindowKey::none);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{10}));
}

// Covers text that arrives without a press, the other half of the presses above that give nothing
// because their text is to come.
TEST(KeyboardText, TextTypedOnItsOwnGivesItsCharacters) {
    // Characters that code page 437 lacks and malformed bytes are dropped without ending the text.
    // C3 x FF y loses C3 and FF but keeps both letters, so a broken character does not swallow the
    // byte after it. The first text is split into two literals because b is a hexadecimal digit
    // and would otherwise become part of the escape before it.
    const struct {
        const char* what;
        const char* utf8;
        Codes codes;
    } cases[] = {
        {"characters of code page 437 and one it lacks",
         "a\xC3\xA9\xE2\x82\xAC"
         "b",
         {'a', 130, 'b'}},
        {"malformed bytes", "\xC3x\xFFy", {'x', 'y'}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, as the codes of one text would otherwise be compared with those of
        // the next.
        std::vector<std::uint8_t> out;
        platform::put_text(c.utf8, out);
        // Converted to int for comparison with the table, where é is 130 and beyond the range of a
        // signed char.
        EXPECT_EQ(Codes(out.begin(), out.end()), c.codes) << c.what;
    }
}

// The positions are numbered by the original keyboard's scan codes, which several of its codes
// are: a system that reports scan codes takes them as they are.
TEST(KeyPositions, AreTheOriginalScanCodes) {
    // A sample from the three letter rows, including the first and last letter of two of them, so
    // a shifted row would show.
    const std::pair<char, P> letters[] = {{'q', P::q}, {'p', P::p}, {'a', P::a}, {'l', P::l},
                                          {'z', P::z}, {'m', P::m}, {'x', P::x}};
    // The second byte of an Alt code for a letter is its position's number: Alt+X gives 0, 45, so
    // x must be numbered 45.
    for (const auto& [c, position] : letters)
        EXPECT_EQ(static_cast<int>(position), platform::alt_code(c)) << c;
    // Holds only without modifiers: F1 is numbered 59, but Shift+F1 gives 84. Together with the
    // next line it also fixes both ends of the run that the function key rows count through.
    EXPECT_EQ(static_cast<int>(P::f1), platform::code_of(platform::Key::f1, false, false, false));
    EXPECT_EQ(static_cast<int>(P::f10), platform::code_of(platform::Key::f10, false, false, false));
    // Pairs each cursor key with the keypad key that shares its code. Keypad 5 is left out because
    // the cursor block has no key to match it.
    const std::pair<P, P> keypad_and_cursor[] = {{P::keypad_7, P::home},    {P::keypad_8, P::up},
                                                 {P::keypad_9, P::page_up}, {P::keypad_4, P::left},
                                                 {P::keypad_6, P::right},   {P::keypad_1, P::end},
                                                 {P::keypad_2, P::down},    {P::keypad_3, P::page_down},
                                                 {P::keypad_0, P::insert},  {P::keypad_decimal, P::del}};
    for (const auto& [keypad, cursor] : keypad_and_cursor) {
        // The enhanced keyboard's cursor keys send 0xE0 and the scan code of the keypad's key.
        EXPECT_EQ(static_cast<int>(cursor), 0xE000 + static_cast<int>(keypad));
        // The prefix distinguishes the two keys as positions but is gone from the code: Home is
        // numbered 0xE047, and both it and keypad 7 give 0, 71.
        std::vector<std::uint8_t> out;
        platform::put_key_codes(later(cursor), out);
        EXPECT_EQ(out, (std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(keypad)}));
    }
    // Fixed as numbers because no code can serve for comparison: F12 is numbered 0x58, or 88, but
    // gives 134.
    EXPECT_EQ(static_cast<int>(P::f12), 0x58);
    EXPECT_EQ(static_cast<int>(P::context_menu), 0xE05D);
}

} // namespace
