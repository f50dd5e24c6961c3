// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console's key events as the original keyboard's codes.
#include <gtest/gtest.h>

#include <vector>

#include "windows/console_keys.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One key event and the bytes it must append; `what` names the row when a check fails.
struct Case {
    const char* what;
    ConsoleKey key;
    // A single byte is a character in code page 437, so e acute is 130. A pair starting with 0
    // stands for a key without a character, its second byte telling which. Empty means that the
    // key appends nothing.
    Bytes codes;
};

// Neighbouring rows mostly differ in one modifier, lock or flag, so a failure points at the rule
// that broke. F1 shows the pattern: scan code 0x3B is 59, its plain code, and Shift, Ctrl and Alt
// give 84, 94 and 104. F11 does not follow it: its scan code 0x57 is 87, but its code is 133.
TEST(ConsoleKeys, EachKeyGivesTheOriginalKeyboardsCodes) {
    constexpr std::uint32_t enhanced = kConsoleEnhanced;
    // Each key lists scan code, virtual key, character and state. The Alt rows pin down which
    // modifier wins: left Alt with x gives 0 and 45, right Alt alone leaves the x, and right Alt
    // with left Ctrl lets the typed @ through. With no character, that last pair counts as Alt for
    // F1 but as no modifier for the grey Home.
    const Case cases[] = {
        {"a letter", {0x1E, 'A', u'a', 0}, {'a'}},
        {"a capital", {0x1E, 'A', u'A', kConsoleShift}, {'A'}},
        {"the layout's character, not the position's", {0x10, 'A', u'a', 0}, {'a'}},
        {"plus on the main block", {0x0D, 0, u'+', kConsoleShift}, {'+'}},
        {"the keypad's plus", {0x4E, 0, u'+', 0}, {'+'}},
        {"the keypad's minus", {0x4A, 0, u'-', 0}, {'-'}},
        {"a character outside code page 437", {0x12, 0, u'\u20ac', kConsoleRightAlt | kConsoleLeftCtrl}, {}},
        {"e acute, in code page 437", {0x03, 0, u'\u00e9', 0}, {130}},
        {"ESC", {0x01, 0, 27, 0}, {27}},
        {"Enter", {0x1C, 0, u'\r', 0}, {13}},
        {"Ctrl+Enter", {0x1C, 0, u'\n', kConsoleLeftCtrl}, {10}},
        {"the keypad's Enter", {0x1C, 0, u'\r', enhanced}, {13}},
        {"Backspace", {0x0E, 0, 8, 0}, {8}},
        {"Ctrl+Backspace", {0x0E, 0, 127, kConsoleLeftCtrl}, {127}},
        {"Alt+Backspace", {0x0E, 0, 0, kConsoleLeftAlt}, {0, 14}},
        {"Tab", {0x0F, 0, u'\t', 0}, {9}},
        {"Shift+Tab", {0x0F, 0, 0, kConsoleShift}, {0, 15}},
        {"F1", {0x3B, 0, 0, 0}, {0, 59}},
        {"F2", {0x3C, 0, 0, 0}, {0, 60}},
        {"Shift+F1", {0x3B, 0, 0, kConsoleShift}, {0, 84}},
        {"Ctrl+F1", {0x3B, 0, 0, kConsoleRightCtrl}, {0, 94}},
        {"Alt+F10", {0x44, 0, 0, kConsoleLeftAlt}, {0, 113}},
        {"F11", {0x57, 0, 0, 0}, {0, 133}},
        {"Alt+F12", {0x58, 0, 0, kConsoleLeftAlt}, {0, 140}},
        {"the grey Home", {0x47, 0, 0, enhanced}, {0, 71}},
        {"Ctrl and the grey Home", {0x47, 0, 0, enhanced | kConsoleLeftCtrl}, {0, 119}},
        {"Alt+Ctrl and the grey Home is Ctrl+Home",
         {0x47, 0, 0, enhanced | kConsoleLeftCtrl | kConsoleLeftAlt},
         {0, 119}},
        {"the grey arrow up", {0x48, 0, 0, enhanced}, {0, 72}},
        {"Shift and the grey arrow up", {0x48, 0, 0, enhanced | kConsoleShift}, {0, 72}},
        {"Ctrl and the grey arrow left", {0x4B, 0, 0, enhanced | kConsoleLeftCtrl}, {0, 115}},
        {"the grey Page Down", {0x51, 0, 0, enhanced}, {0, 81}},
        {"the grey Delete", {0x53, 0, 0, enhanced}, {0, 83}},
        {"the keypad's 8, Num Lock off", {0x48, 0, 0, 0}, {0, 72}},
        {"the keypad's 8, Num Lock on", {0x48, 0, u'8', kConsoleNumLock}, {'8'}},
        {"the keypad's 5, Num Lock off", {0x4C, 0, 0, 0}, {0, 76}},
        {"the keypad's point, Num Lock on", {0x53, 0, u'.', kConsoleNumLock}, {'.'}},
        {"the keypad's 2 with Shift and Num Lock on", {0x50, 0, 0, kConsoleNumLock}, {0, 80}},
        {"Ctrl+A", {0x1E, 'A', 1, kConsoleLeftCtrl}, {1}},
        {"Ctrl and the layout's letter, not the position's", {0x10, 'A', 1, kConsoleLeftCtrl}, {1}},
        {"Ctrl+2", {0x03, 0, 0, kConsoleRightCtrl}, {0, 3}},
        {"Ctrl+[", {0x1A, 0, 27, kConsoleLeftCtrl}, {27}},
        {"Alt+X", {0x2D, 'X', u'x', kConsoleLeftAlt}, {0, 45}},
        {"Alt+C", {0x2E, 'C', u'c', kConsoleLeftAlt}, {0, 46}},
        {"Alt+M", {0x32, 'M', u'm', kConsoleLeftAlt}, {0, 50}},
        {"Alt+1", {0x02, '1', u'1', kConsoleLeftAlt}, {0, 120}},
        {"Alt with a key that had no Alt code", {0x27, 0, u';', kConsoleLeftAlt}, {}},
        {"AltGr's character", {0x10, 0, u'@', kConsoleRightAlt | kConsoleLeftCtrl}, {'@'}},
        {"the right Alt alone is no Alt code", {0x2D, 0, u'x', kConsoleRightAlt}, {'x'}},
        {"Shift alone", {0x2A, 0, 0, kConsoleShift}, {}},
        {"Ctrl alone", {0x1D, 0, 0, kConsoleLeftCtrl}, {}},
        {"Alt alone", {0x38, 0, 0, kConsoleLeftAlt}, {}},
        {"Num Lock", {0x45, 0, 0, enhanced}, {}},
        {"Print Screen", {0x37, 0, 0, enhanced}, {}},
        {"Alt+Enter", {0x1C, 0, u'\r', kConsoleLeftAlt}, {13}},
        {"AltGr and F1 is Alt+F1", {0x3B, 0, 0, kConsoleRightAlt | kConsoleLeftCtrl}, {0, 104}},
        {"AltGr and the grey Home is Home",
         {0x47, 0, 0, enhanced | kConsoleRightAlt | kConsoleLeftCtrl},
         {0, 71}},
        {"the Windows key", {0x5B, 0, 0, enhanced}, {}},
    };
    for (const Case& c : cases) {
        // A fresh vector for each row, because console_key_codes appends and would otherwise carry
        // the codes of earlier rows along.
        Bytes out;
        console_key_codes(c.key, out);
        // EXPECT rather than ASSERT, so one wrong row does not hide those after it.
        EXPECT_EQ(out, c.codes) << c.what;
    }
}

// Scan code 0x48 is shared by the keypad's 8 and the grey arrow up; only the enhanced bit tells
// them apart. Num Lock is checked with that bit set.
TEST(ConsoleKeys, TheScanCodeIsThePosition) {
    EXPECT_EQ(console_key_position({0x1E, 'A', u'a', 0}), KeyPosition::a);
    EXPECT_EQ(console_key_position({0x48, 0, 0, 0}), KeyPosition::keypad_8);
    EXPECT_EQ(console_key_position({0x48, 0, 0, kConsoleEnhanced}), KeyPosition::up);
    EXPECT_EQ(console_key_position({0x1C, 0, u'\r', kConsoleEnhanced}), KeyPosition::keypad_enter);
    EXPECT_EQ(console_key_position({0x45, 0, 0, kConsoleEnhanced}), KeyPosition::num_lock);
}

// The console reader gathers the codes of a whole batch of events, repeats included, in one
// vector, so clearing it here would lose keys. The x must stay in front of F1's 0 and 59.
TEST(ConsoleKeys, AppendsToWhatIsThere) {
    Bytes out{'x'};
    console_key_codes({0x3B, 0, 0, 0}, out);
    EXPECT_EQ(out, (Bytes{'x', 0, 59}));
}

} // namespace
} // namespace platform
