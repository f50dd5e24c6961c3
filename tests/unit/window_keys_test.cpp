// SPDX-License-Identifier: GPL-2.0-or-later
#include "sdl/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/key_position.h"

namespace {

using Codes = std::vector<int>;

// One window event: a key-down, or (when `text` is set) a text event.
struct Event {
    // Zero-initialised, so fields a test leaves alone, such as repeat, read as 0.
    SDL_KeyboardEvent key{};
    // Not owned, so the characters must outlive the event, as string literals do. The pointer
    // alone decides the kind of event: an empty string would still be a text event.
    const char* text = nullptr;
};

// A key-down as a layout gives it: `sym` is the keycode the layout has for the key.
Event laid_out(SDL_Scancode scancode, SDL_Keycode sym, int mod = KMOD_NONE) {
    Event e;
    e.key.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    // The flags travel as int, since joining two with | gives an int, while SDL's field is 16 bits
    // wide.
    e.key.keysym.mod = static_cast<Uint16>(mod);
    return e;
}

// A key-down with the keycode of the US layout.
Event key(SDL_Scancode scancode, int mod = KMOD_NONE) {
    // The fallback for keys without a character, such as F1: SDL forms their keycode from the
    // scancode itself.
    SDL_Keycode sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    // SDL numbers the letters A to Z without gaps, so the offset gives the character: X is 23
    // after A, and 'a' + 23 is 'x'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        sym = 'a' + (scancode - SDL_SCANCODE_A);
    } else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        // SDL puts 0 after 9 on the digit row, so 0 can't join this sum: '1' + 9 would be ':'. It
        // is in the table below instead.
        sym = '1' + (scancode - SDL_SCANCODE_1);
    } else {
        static const std::pair<SDL_Scancode, SDL_Keycode> others[] = {
            {SDL_SCANCODE_0, '0'},           {SDL_SCANCODE_MINUS, '-'},        {SDL_SCANCODE_EQUALS, '='},
            {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_BACKSLASH, '\\'},
            {SDL_SCANCODE_SEMICOLON, ';'},   {SDL_SCANCODE_RETURN, '\r'},      {SDL_SCANCODE_TAB, '\t'},
            {SDL_SCANCODE_BACKSPACE, '\b'},  {SDL_SCANCODE_ESCAPE, 27}};
        for (const auto& [s, k] : others) {
            if (s == scancode) sym = k;
        }
    }
    return laid_out(scancode, sym, mod);
}

// The key part stays zeroed, and run() does not look at it once the text is set.
Event text(const char* utf8) {
    Event e;
    e.text = utf8;
    return e;
}

// One row of a table: the events are fed in order, and codes is everything they produce together,
// not what each one gives.
struct Case {
    const char* what;
    std::vector<Event> events;
    Codes codes;
};

// Feeds the events to a fresh WindowKeys, so nothing carries over between cases. Within a case the
// object is shared, which matters because what a text event gives depends on the key-downs before
// it. The result of key_down is ignored here; the WindowKeys test checks it.
Codes run(const std::vector<Event>& events) {
    platform::WindowKeys keys;
    std::vector<std::uint8_t> out;
    for (const Event& e : events) {
        if (e.text) {
            keys.text_input(e.text, out);
        } else {
            keys.key_down(e.key, out);
        }
    }
    // Copies byte by byte into ints, so codes above 127 stay positive: e acute compares as 130. A
    // key without a character shows as two entries, 0 and then its scan code.
    return {out.begin(), out.end()};
}

// EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's name says
// which one failed.
void expect_all(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(run(c.events), c.codes) << c.what;
}

constexpr int lalt = KMOD_LALT;
constexpr int ralt = KMOD_RALT;
constexpr int lctrl = KMOD_LCTRL;
constexpr int shift = KMOD_LSHIFT;
constexpr int num = KMOD_NUM;

// The key-down of a character key adds nothing; the code comes from the UTF-8 text, turned into a
// one-byte code page. So C3 A9 gives 130, and the euro sign, which has no place there, gives
// nothing. Malformed bytes are skipped one at a time: in C3 'x' FF 'y' both letters survive. The
// literal with the euro sign is split before "b" because the hex escape would otherwise take the b
// as another digit.
TEST(WindowKeys, CharactersComeFromTextInput) {
    expect_all({
        {"letter", {key(SDL_SCANCODE_A), text("a")}, {'a'}},
        {"shifted letter", {key(SDL_SCANCODE_A, shift), text("A")}, {'A'}},
        {"caps lock", {key(SDL_SCANCODE_A, KMOD_CAPS), text("A")}, {'A'}},
        {"AZERTY A at the Q position", {laid_out(SDL_SCANCODE_Q, 'a'), text("a")}, {'a'}},
        {"e acute on the digit row", {laid_out(SDL_SCANCODE_2, 0xE9), text("\xC3\xA9")}, {130}},
        {"dead key then e",
         {laid_out(SDL_SCANCODE_LEFTBRACKET, '^'), key(SDL_SCANCODE_E), text("\xC3\xAA")},
         {136}},
        {"not in the code page", {key(SDL_SCANCODE_E, ralt), text("\xE2\x82\xAC")}, {}},
        {"several characters at once",
         {text("a\xC3\xA9\xE2\x82\xAC"
               "b")},
         {'a', 130, 'b'}},
        {"malformed text", {text("\xC3x\xFFy")}, {'x', 'y'}},
        {"digits", {key(SDL_SCANCODE_2), text("2"), key(SDL_SCANCODE_8), text("8")}, {'2', '8'}},
        {"text without a key-down", {text("z")}, {'z'}},
    });
}

// Alt+X gives 0, 45 at the key-down, and the text that follows is dropped. The drop ends with the
// next ordinary key-down, so when Alt+X brings no text, the 'y' typed after it still arrives. The
// code follows the position and not the layout: the key at Q that types 'a' on AZERTY gives 16.
TEST(WindowKeys, AltWithLetterOrDigitGivesItsScanCodeAndNoCharacter) {
    expect_all({
        {"Alt+X", {key(SDL_SCANCODE_LALT, lalt), key(SDL_SCANCODE_X, lalt), text("x")}, {0, 45}},
        {"Alt+C", {key(SDL_SCANCODE_C, lalt), text("c")}, {0, 46}},
        {"Alt+M", {key(SDL_SCANCODE_M, lalt), text("m")}, {0, 50}},
        {"Alt+Shift+X", {key(SDL_SCANCODE_X, lalt | shift), text("X")}, {0, 45}},
        {"Alt+X without text", {key(SDL_SCANCODE_X, lalt), key(SDL_SCANCODE_Y), text("y")}, {0, 45, 'y'}},
        {"Alt+X twice (repeat)",
         {key(SDL_SCANCODE_X, lalt), text("x"), key(SDL_SCANCODE_X, lalt), text("x")},
         {0, 45, 0, 45}},
        {"Alt+X then x",
         {key(SDL_SCANCODE_X, lalt), text("x"), key(SDL_SCANCODE_X), text("x")},
         {0, 45, 'x'}},
        {"by position on AZERTY", {laid_out(SDL_SCANCODE_Q, 'a', lalt), text("a")}, {0, 16}},
        {"by position on a Cyrillic layout",
         {laid_out(SDL_SCANCODE_X, 0x447, lalt), text("\xD1\x87")},
         {0, 45}},
        {"digit row on AZERTY", {laid_out(SDL_SCANCODE_1, '&', lalt), text("&")}, {0, 120}},
        // No Alt code of its own: the key as it is.
        {"Alt+semicolon", {key(SDL_SCANCODE_SEMICOLON, lalt), text(";")}, {';'}},
        {"Alt+Tab", {key(SDL_SCANCODE_TAB, lalt), text("\t")}, {9}},
    });
}

// The right Alt key is AltGr on many layouts: what it types stays a character.
TEST(WindowKeys, AltGrTypesCharacters) {
    // Right Alt counts as both Alt and AltGr in the model, so AltGr has to win over the Alt rule.
    // Ctrl together with either Alt is treated the same way: Ctrl+left Alt+Q keeps its '@', where
    // left Alt alone would give a scan code.
    expect_all({
        {"right Alt", {key(SDL_SCANCODE_Q, ralt), text("@")}, {'@'}},
        {"right Alt on US", {key(SDL_SCANCODE_X, ralt), text("x")}, {'x'}},
        {"mode", {key(SDL_SCANCODE_2, KMOD_MODE), text("\xC2\xB2")}, {253}},
        {"left Alt with mode", {key(SDL_SCANCODE_Q, lalt | KMOD_MODE), text("@")}, {'@'}},
        {"Ctrl+Alt (AltGr on Windows)", {key(SDL_SCANCODE_Q, lctrl | ralt), text("@")}, {'@'}},
        {"Ctrl+left Alt", {key(SDL_SCANCODE_Q, lctrl | lalt), text("@")}, {'@'}},
    });
}

// Ctrl takes the layout's character from SDL's keycode, and the position's where it has none.
TEST(WindowKeys, CtrlCombinations) {
    // A letter gives its place in the alphabet, A 1 and C 3, with no text event needed. The
    // Cyrillic keycode 0x441 is no usable character, so the key's position C decides. Likewise
    // 0xE9 on the 2 key falls back to position 2, which gives 0, 3. One press drops one text event
    // at most: of "a" and "b" after Ctrl+A, 'b' comes through.
    expect_all({
        {"Ctrl+A", {key(SDL_SCANCODE_A, lctrl), text("a")}, {1}},
        {"Ctrl+A on AZERTY follows the layout", {laid_out(SDL_SCANCODE_Q, 'a', lctrl)}, {1}},
        {"Ctrl+C on a Cyrillic layout", {laid_out(SDL_SCANCODE_C, 0x441, lctrl)}, {3}},
        {"Ctrl+2 on AZERTY", {laid_out(SDL_SCANCODE_2, 0xE9, lctrl)}, {0, 3}},
        {"Ctrl with a key without a code", {key(SDL_SCANCODE_SEMICOLON, lctrl), text(";")}, {';'}},
        {"text SDL sends anyway is dropped", {key(SDL_SCANCODE_A, lctrl), text("a"), text("b")}, {1, 'b'}},
    });
}

// Enter and Tab must give one code although both the key-down and the text could supply it. After
// F1 the first text is swallowed and the second is not, so the drop covers a single event.
TEST(WindowKeys, KeysWithoutACharacter) {
    expect_all({
        {"Enter", {key(SDL_SCANCODE_RETURN), text("\r")}, {13}},
        {"Tab", {key(SDL_SCANCODE_TAB), text("\t")}, {9}},
        {"a text event for the same press is dropped",
         {key(SDL_SCANCODE_F1), text("x"), text("y")},
         {0, 59, 'y'}},
    });
}

// SDL's modifiers, as the keyboard model has them.
TEST(WindowKeys, ModifiersAsTheModelHasThem) {
    // The flags stand in the order shift, ctrl, alt, altgr, num_lock. Right Alt sets two of them
    // and the mode key altgr alone. Caps Lock sets none, as its effect already shows in the text
    // SDL sends.
    const struct {
        int mod;
        platform::Modifiers held;
    } cases[] = {
        {KMOD_LSHIFT, {true, false, false, false, false}}, {KMOD_RSHIFT, {true, false, false, false, false}},
        {KMOD_LCTRL, {false, true, false, false, false}},  {KMOD_RCTRL, {false, true, false, false, false}},
        {KMOD_LALT, {false, false, true, false, false}},   {KMOD_RALT, {false, false, true, true, false}},
        {KMOD_MODE, {false, false, false, true, false}},   {KMOD_NUM, {false, false, false, false, true}},
        {KMOD_CAPS, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // The modifiers are kept by value, because the event built here is gone at the end of the
        // statement.
        const platform::Modifiers held = platform::press_of(key(SDL_SCANCODE_A, c.mod).key).held;
        EXPECT_EQ(held.shift, c.held.shift) << c.mod;
        EXPECT_EQ(held.ctrl, c.held.ctrl) << c.mod;
        EXPECT_EQ(held.alt, c.held.alt) << c.mod;
        EXPECT_EQ(held.altgr, c.held.altgr) << c.mod;
        EXPECT_EQ(held.num_lock, c.held.num_lock) << c.mod;
    }
    Event held_down = key(SDL_SCANCODE_A);
    held_down.key.repeat = 1;
    EXPECT_TRUE(platform::press_of(held_down.key).repeat);
    EXPECT_EQ(platform::press_of(laid_out(SDL_SCANCODE_Q, 'a').key).layout_character, 'a');
    // A keycode such as 0x447 is reported as 0, no character, which is the case where Ctrl goes by
    // position.
    EXPECT_EQ(platform::press_of(laid_out(SDL_SCANCODE_X, 0x447).key).layout_character, 0);
}

// Every position has its SDL name; the names SDL has twice for one key, or under another name,
// give that key.
TEST(WindowKeys, PositionsOfSdlsScancodes) {
    // Indexed by the position's numeric value. The access is unchecked, so every position must
    // stay below 0x10000.
    std::vector<bool> named(0x10000, false);
    // Goes through every number below SDL's limit, including those SDL gives no key, so
    // position_of has to accept them all. Several scancodes may mark the same position.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        named[static_cast<std::size_t>(platform::position_of(static_cast<SDL_Scancode>(s)))] = true;
    for (const platform::KeyPosition position : platform::kAllKeyPositions)
        EXPECT_TRUE(named[static_cast<std::size_t>(position)]) << static_cast<int>(position);
    using P = platform::KeyPosition;
    // Besides the doubled names, the last two rows fix that a key the model lacks, such as F13,
    // gives none instead of a neighbouring position.
    const std::pair<SDL_Scancode, P> rows[] = {
        {SDL_SCANCODE_A, P::a},
        {SDL_SCANCODE_RETURN2, P::enter},
        {SDL_SCANCODE_NONUSHASH, P::backslash},
        {SDL_SCANCODE_NONUSBACKSLASH, P::intl_backslash},
        {SDL_SCANCODE_MODE, P::alt_right},
        {SDL_SCANCODE_KP_PERIOD, P::keypad_decimal},
        {SDL_SCANCODE_GRAVE, P::backquote},
        {SDL_SCANCODE_F13, P::none},
        {SDL_SCANCODE_UNKNOWN, P::none},
    };
    for (const auto& [scancode, position] : rows)
        EXPECT_EQ(platform::position_of(scancode), position) << SDL_GetScancodeName(scancode);
}

// The window's own keys come from the model and give no codes.
TEST(WindowKeys, WindowKeys) {
    // One object and one output serve the whole test, so the check for an empty output further
    // down covers all the calls before it.
    platform::WindowKeys keys;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(keys.key_down(key(SDL_SCANCODE_RETURN, lalt).key, out), platform::WindowKey::full_screen);
    EXPECT_EQ(keys.key_down(key(SDL_SCANCODE_KP_ENTER, ralt).key, out), platform::WindowKey::full_screen);
    EXPECT_EQ(keys.key_down(key(SDL_SCANCODE_PRINTSCREEN).key, out), platform::WindowKey::save);
    Event held_down = key(SDL_SCANCODE_PRINTSCREEN, shift);
    EXPECT_EQ(keys.key_down(held_down.key, out), platform::WindowKey::save_shared);
    // A repeat of the same press reports held, so keeping the key down does not save again and
    // again.
    held_down.key.repeat = 1;
    EXPECT_EQ(keys.key_down(held_down.key, out), platform::WindowKey::held);
    EXPECT_TRUE(out.empty());
    // With Ctrl added, Alt+Enter is no longer a window key: it goes on to the program as 10, where
    // plain Enter gives 13.
    EXPECT_EQ(keys.key_down(key(SDL_SCANCODE_RETURN, lctrl | lalt).key, out), platform::WindowKey::none);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{10}));
}

// With Num Lock on (turned round by Shift) the keypad's digit keys give their text; without, the
// cursor key and never their text.
TEST(WindowKeys, KeypadFollowsNumLock) {
    const std::vector<std::pair<SDL_Scancode, const char*>> digits = {
        {SDL_SCANCODE_KP_7, "7"}, {SDL_SCANCODE_KP_8, "8"},     {SDL_SCANCODE_KP_9, "9"},
        {SDL_SCANCODE_KP_4, "4"}, {SDL_SCANCODE_KP_5, "5"},     {SDL_SCANCODE_KP_6, "6"},
        {SDL_SCANCODE_KP_1, "1"}, {SDL_SCANCODE_KP_2, "2"},     {SDL_SCANCODE_KP_3, "3"},
        {SDL_SCANCODE_KP_0, "0"}, {SDL_SCANCODE_KP_PERIOD, "."}};
    // Scan codes matched to digits by index, so both lists must keep the same order: 7 pairs with
    // 71, the point with 83. The jumps over 74 and 78 are right, as those belong to the keypad's
    // minus and plus.
    const int cursor[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto [scancode, character] = digits[i];
        const int c = static_cast<unsigned char>(character[0]);
        SCOPED_TRACE(character);
        EXPECT_EQ(run({key(scancode, num), text(character)}), Codes{c}) << "NumLock on";
        // The parentheses around Codes are needed: the macro would take the comma inside the
        // braces as separating its arguments.
        EXPECT_EQ(run({key(scancode, KMOD_NONE), text(character)}), (Codes{0, cursor[i]}))
            << "NumLock off, text";
        EXPECT_EQ(run({key(scancode, shift), text(character)}), Codes{c}) << "NumLock off, Shift";
    }
    // The point key's character is taken from the text and not fixed as '.', so a layout with a
    // decimal comma gets its comma.
    expect_all({
        {"the point key on a German layout", {key(SDL_SCANCODE_KP_PERIOD, num), text(",")}, {','}},
    });
}

// Unlike the digits, an operator gives its character at the key-down, whether or not text follows.
// When text does come it is dropped, or '+' would appear twice. The A pressed afterwards shows
// that a drop still pending, when no text came, does not swallow the next key's character.
TEST(WindowKeys, KeypadOperatorsGiveTheirCharacterOnce) {
    const std::vector<std::pair<SDL_Scancode, const char*>> operators = {{SDL_SCANCODE_KP_PLUS, "+"},
                                                                         {SDL_SCANCODE_KP_MINUS, "-"},
                                                                         {SDL_SCANCODE_KP_MULTIPLY, "*"},
                                                                         {SDL_SCANCODE_KP_DIVIDE, "/"}};
    for (const auto& [scancode, character] : operators) {
        SCOPED_TRACE(character);
        const int c = character[0];
        // One modifier at a time, 0 being none: neither Num Lock, left Alt, Ctrl nor Shift changes
        // what an operator gives.
        for (const int mod : {0, num, lalt, lctrl, shift}) {
            EXPECT_EQ(run({key(scancode, mod), text(character), key(SDL_SCANCODE_A), text("a")}),
                      (Codes{c, 'a'}))
                << "with text, mod " << mod;
            EXPECT_EQ(run({key(scancode, mod), key(SDL_SCANCODE_A), text("a")}), (Codes{c, 'a'}))
                << "without text, mod " << mod;
        }
    }
}

// A modifier's key-down must leave a pending drop in place, unlike that of an ordinary key.
// Otherwise pressing Shift between Alt+X and its text would give 0, 45 and then a stray 'x'.
TEST(WindowKeys, ModifierKeysAloneGiveNothing) {
    for (const SDL_Scancode s :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
          SDL_SCANCODE_RALT, SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI, SDL_SCANCODE_MODE, SDL_SCANCODE_CAPSLOCK,
          SDL_SCANCODE_NUMLOCKCLEAR}) {
        EXPECT_EQ(run({key(s)}), Codes{}) << SDL_GetScancodeName(s);
        // Nor do they let through the text of the key pressed before them.
        EXPECT_EQ(run({key(SDL_SCANCODE_X, lalt), key(s, lalt), text("x")}), (Codes{0, 45}))
            << SDL_GetScancodeName(s);
    }
}

} // namespace
