// SPDX-License-Identifier: GPL-2.0-or-later
#include "sdl/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

// One window event: a key-down, or (when `text` is set) a text event.
struct Event {
    SDL_Keysym key{};
    const char* text = nullptr;
};

// A key-down as a layout gives it: `sym` is the keycode the layout has for the key.
Event laid_out(SDL_Scancode scancode, SDL_Keycode sym, int mod = KMOD_NONE) {
    Event e;
    e.key.scancode = scancode;
    e.key.sym = sym;
    e.key.mod = static_cast<Uint16>(mod);
    return e;
}

// A key-down with the keycode of the US layout.
Event key(SDL_Scancode scancode, int mod = KMOD_NONE) {
    SDL_Keycode sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        sym = 'a' + (scancode - SDL_SCANCODE_A);
    } else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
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

Event text(const char* utf8) {
    Event e;
    e.text = utf8;
    return e;
}

struct Case {
    const char* what;
    std::vector<Event> events;
    Codes codes;
};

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
    return {out.begin(), out.end()};
}

void expect_all(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(run(c.events), c.codes) << c.what;
}

constexpr int lalt = KMOD_LALT;
constexpr int ralt = KMOD_RALT;
constexpr int lctrl = KMOD_LCTRL;
constexpr int shift = KMOD_LSHIFT;
constexpr int num = KMOD_NUM;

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
        {"rows of letters",
         {key(SDL_SCANCODE_Q, lalt), key(SDL_SCANCODE_P, lalt), key(SDL_SCANCODE_A, lalt),
          key(SDL_SCANCODE_L, lalt), key(SDL_SCANCODE_Z, lalt)},
         {0, 16, 0, 25, 0, 30, 0, 38, 0, 44}},
        {"by position on AZERTY", {laid_out(SDL_SCANCODE_Q, 'a', lalt), text("a")}, {0, 16}},
        {"by position on a Cyrillic layout",
         {laid_out(SDL_SCANCODE_X, 0x447, lalt), text("\xD1\x87")},
         {0, 45}},
        {"digit row",
         {key(SDL_SCANCODE_1, lalt), key(SDL_SCANCODE_9, lalt), key(SDL_SCANCODE_0, lalt),
          key(SDL_SCANCODE_MINUS, lalt), key(SDL_SCANCODE_EQUALS, lalt)},
         {0, 120, 0, 128, 0, 129, 0, 130, 0, 131}},
        {"digit row on AZERTY", {laid_out(SDL_SCANCODE_1, '&', lalt), text("&")}, {0, 120}},
        {"Alt+Backspace",
         {key(SDL_SCANCODE_BACKSPACE, lalt), key(SDL_SCANCODE_BACKSPACE, ralt)},
         {0, 14, 0, 14}},
        // No Alt code of its own: the key as it is.
        {"Alt+semicolon", {key(SDL_SCANCODE_SEMICOLON, lalt), text(";")}, {';'}},
        {"Alt+Enter", {key(SDL_SCANCODE_RETURN, lalt)}, {13}},
        {"Alt+Tab", {key(SDL_SCANCODE_TAB, lalt)}, {9}},
    });
}

// The right Alt key is AltGr on many layouts: what it types stays a character.
TEST(WindowKeys, AltGrTypesCharacters) {
    expect_all({
        {"right Alt", {key(SDL_SCANCODE_Q, ralt), text("@")}, {'@'}},
        {"right Alt on US", {key(SDL_SCANCODE_X, ralt), text("x")}, {'x'}},
        {"mode", {key(SDL_SCANCODE_2, KMOD_MODE), text("\xC2\xB2")}, {253}},
        {"left Alt with mode", {key(SDL_SCANCODE_Q, lalt | KMOD_MODE), text("@")}, {'@'}},
        {"Ctrl+Alt (AltGr on Windows)", {key(SDL_SCANCODE_Q, lctrl | ralt), text("@")}, {'@'}},
        {"Ctrl+left Alt", {key(SDL_SCANCODE_Q, lctrl | lalt), text("@")}, {'@'}},
    });
}

TEST(WindowKeys, CtrlCombinations) {
    expect_all({
        {"Ctrl+A", {key(SDL_SCANCODE_A, lctrl)}, {1}},
        {"Ctrl+Z", {key(SDL_SCANCODE_Z, KMOD_RCTRL)}, {26}},
        {"Ctrl+Shift+C", {key(SDL_SCANCODE_C, lctrl | shift)}, {3}},
        {"Ctrl+A on AZERTY follows the layout", {laid_out(SDL_SCANCODE_Q, 'a', lctrl)}, {1}},
        {"Ctrl+C on a Cyrillic layout", {laid_out(SDL_SCANCODE_C, 0x441, lctrl)}, {3}},
        {"Ctrl+[", {key(SDL_SCANCODE_LEFTBRACKET, lctrl)}, {27}},
        {"Ctrl+\\", {key(SDL_SCANCODE_BACKSLASH, lctrl)}, {28}},
        {"Ctrl+]", {key(SDL_SCANCODE_RIGHTBRACKET, lctrl)}, {29}},
        {"Ctrl+2", {key(SDL_SCANCODE_2, lctrl)}, {0, 3}},
        {"Ctrl+2 on AZERTY", {laid_out(SDL_SCANCODE_2, 0xE9, lctrl)}, {0, 3}},
        {"Ctrl+6", {key(SDL_SCANCODE_6, lctrl)}, {30}},
        {"Ctrl+minus", {key(SDL_SCANCODE_MINUS, lctrl)}, {31}},
        {"Ctrl+Enter", {key(SDL_SCANCODE_RETURN, lctrl), key(SDL_SCANCODE_KP_ENTER, lctrl)}, {10, 10}},
        {"Ctrl+Backspace", {key(SDL_SCANCODE_BACKSPACE, lctrl)}, {127}},
        {"Ctrl with a key without a code", {key(SDL_SCANCODE_SEMICOLON, lctrl), text(";")}, {';'}},
        {"text SDL sends anyway is dropped", {key(SDL_SCANCODE_A, lctrl), text("a"), text("b")}, {1, 'b'}},
    });
}

TEST(WindowKeys, KeysWithoutACharacter) {
    expect_all({
        {"Enter", {key(SDL_SCANCODE_RETURN), text("\r")}, {13}},
        {"keypad Enter", {key(SDL_SCANCODE_KP_ENTER, num)}, {13}},
        {"Backspace", {key(SDL_SCANCODE_BACKSPACE)}, {8}},
        {"Tab", {key(SDL_SCANCODE_TAB), text("\t")}, {9}},
        {"Shift+Tab", {key(SDL_SCANCODE_TAB, shift)}, {0, 15}},
        {"Escape", {key(SDL_SCANCODE_ESCAPE)}, {27}},
        {"cursor block",
         {key(SDL_SCANCODE_HOME), key(SDL_SCANCODE_UP), key(SDL_SCANCODE_PAGEUP), key(SDL_SCANCODE_LEFT),
          key(SDL_SCANCODE_RIGHT), key(SDL_SCANCODE_END), key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_PAGEDOWN),
          key(SDL_SCANCODE_INSERT), key(SDL_SCANCODE_DELETE)},
         {0, 71, 0, 72, 0, 73, 0, 75, 0, 77, 0, 79, 0, 80, 0, 81, 0, 82, 0, 83}},
        {"Ctrl with the cursor block",
         {key(SDL_SCANCODE_LEFT, lctrl), key(SDL_SCANCODE_RIGHT, lctrl), key(SDL_SCANCODE_END, lctrl),
          key(SDL_SCANCODE_PAGEDOWN, lctrl), key(SDL_SCANCODE_HOME, lctrl), key(SDL_SCANCODE_PAGEUP, lctrl)},
         {0, 115, 0, 116, 0, 117, 0, 118, 0, 119, 0, 132}},
        {"combinations without a code of their own",
         {key(SDL_SCANCODE_UP, lctrl), key(SDL_SCANCODE_HOME, shift), key(SDL_SCANCODE_LEFT, lalt),
          key(SDL_SCANCODE_DELETE, lctrl)},
         {0, 72, 0, 71, 0, 75, 0, 83}},
        {"F11 and F12 with each modifier",
         {key(SDL_SCANCODE_F11), key(SDL_SCANCODE_F12), key(SDL_SCANCODE_F11, shift),
          key(SDL_SCANCODE_F12, shift), key(SDL_SCANCODE_F11, lctrl), key(SDL_SCANCODE_F12, lctrl),
          key(SDL_SCANCODE_F11, lalt), key(SDL_SCANCODE_F12, ralt)},
         {0, 133, 0, 134, 0, 135, 0, 136, 0, 137, 0, 138, 0, 139, 0, 140}},
        {"Alt wins over Ctrl, Ctrl over Shift",
         {key(SDL_SCANCODE_F1, lctrl | lalt), key(SDL_SCANCODE_F1, lctrl | shift)},
         {0, 104, 0, 94}},
        {"a text event for the same press is dropped",
         {key(SDL_SCANCODE_F1), text("x"), text("y")},
         {0, 59, 'y'}},
    });
}

TEST(WindowKeys, FunctionKeysOneToTen) {
    const struct {
        int mod;
        int first;
    } forms[] = {{KMOD_NONE, 59}, {shift, 84}, {KMOD_RSHIFT, 84}, {lctrl, 94}, {lalt, 104}, {ralt, 104}};
    for (const auto& form : forms) {
        for (int i = 0; i < 10; ++i) {
            const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
            EXPECT_EQ(run({key(scancode, form.mod)}), (Codes{0, form.first + i}))
                << "F" << i + 1 << " mod " << form.mod;
        }
    }
}

TEST(WindowKeys, KeypadFollowsNumLock) {
    const std::vector<std::pair<SDL_Scancode, const char*>> digits = {
        {SDL_SCANCODE_KP_7, "7"}, {SDL_SCANCODE_KP_8, "8"},     {SDL_SCANCODE_KP_9, "9"},
        {SDL_SCANCODE_KP_4, "4"}, {SDL_SCANCODE_KP_5, "5"},     {SDL_SCANCODE_KP_6, "6"},
        {SDL_SCANCODE_KP_1, "1"}, {SDL_SCANCODE_KP_2, "2"},     {SDL_SCANCODE_KP_3, "3"},
        {SDL_SCANCODE_KP_0, "0"}, {SDL_SCANCODE_KP_PERIOD, "."}};
    const int cursor[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto [scancode, character] = digits[i];
        const int c = static_cast<unsigned char>(character[0]);
        SCOPED_TRACE(character);
        EXPECT_EQ(run({key(scancode, num), text(character)}), Codes{c}) << "NumLock on";
        EXPECT_EQ(run({key(scancode, KMOD_NONE)}), (Codes{0, cursor[i]})) << "NumLock off";
        EXPECT_EQ(run({key(scancode, KMOD_NONE), text(character)}), (Codes{0, cursor[i]}))
            << "NumLock off, text";
        // Shift turns NumLock round for the key.
        EXPECT_EQ(run({key(scancode, shift), text(character)}), Codes{c}) << "NumLock off, Shift";
        EXPECT_EQ(run({key(scancode, num | shift)}), (Codes{0, cursor[i]})) << "NumLock on, Shift";
    }
    expect_all({
        {"Ctrl+keypad 4 with NumLock off", {key(SDL_SCANCODE_KP_4, lctrl)}, {0, 115}},
        {"the point key on a German layout", {key(SDL_SCANCODE_KP_PERIOD, num), text(",")}, {','}},
    });
}

TEST(WindowKeys, KeypadOperatorsGiveTheirCharacterOnce) {
    const std::vector<std::pair<SDL_Scancode, const char*>> operators = {{SDL_SCANCODE_KP_PLUS, "+"},
                                                                         {SDL_SCANCODE_KP_MINUS, "-"},
                                                                         {SDL_SCANCODE_KP_MULTIPLY, "*"},
                                                                         {SDL_SCANCODE_KP_DIVIDE, "/"}};
    for (const auto& [scancode, character] : operators) {
        SCOPED_TRACE(character);
        const int c = character[0];
        for (const int mod : {0, num, lalt, lctrl, shift}) {
            EXPECT_EQ(run({key(scancode, mod), text(character), key(SDL_SCANCODE_A), text("a")}),
                      (Codes{c, 'a'}))
                << "with text, mod " << mod;
            EXPECT_EQ(run({key(scancode, mod), key(SDL_SCANCODE_A), text("a")}), (Codes{c, 'a'}))
                << "without text, mod " << mod;
        }
    }
}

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
