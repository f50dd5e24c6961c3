// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/page_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "input/key_position.h"

namespace {

using platform::KeyPosition;
using Codes = std::vector<int>;

// Checks how browser key events become key codes for the program. Table cases send one keydown
// each through page_key_down and compare both its answer and the bytes it adds to the output. The
// answer separates keys that are taken, left to the browser, or turned into a full-screen or save
// request, so an empty output alone does not tell what happened. Two further tests cover
// program_uses, which decides from such codes whether the program wants the key, and the table
// that position_of is checked against. The modifiers are bits and may be combined, as in altgraph
// | alt.
enum Mod {
    none = 0,
    shift = platform::kPageShift,
    ctrl = platform::kPageCtrl,
    alt = platform::kPageAlt,
    altgraph = platform::kPageAltGraph,
    repeat = platform::kPageRepeat
};

// One keydown as the browser reports it, what zize_key_down answers and the codes it queues.
struct Case {
    const char* what;
    // Names the physical key, whatever the layout; Alt+X is queued by this position.
    const char* code;
    // What the key produces under the current layout and locks: Numpad8 with "8" queues '8', but
    // with "ArrowUp" it queues 0, 72.
    const char* key;
    int mods;
    platform::PageAnswer answer;
    // Either one byte, or 0 followed by a second byte for keys such as Shift+F2 (0, 85). Empty
    // when nothing is queued, even if the key is taken, as for a held Alt+Enter.
    Codes codes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class PageKeys : public testing::TestWithParam<Case> {};

TEST_P(PageKeys, AnswerAndQueue) {
    const Case& c = GetParam();
    std::vector<std::uint8_t> out;
    EXPECT_EQ(platform::page_key_down(c.code, c.key, c.mods, out), c.answer);
    // Widened to int so that a mismatch is printed as numbers, not as control characters.
    EXPECT_EQ(Codes(out.begin(), out.end()), c.codes);
}

using platform::kPageFullScreen;
using platform::kPageLeft;
using platform::kPageSave;
using platform::kPageSaveShared;
using platform::kPageTaken;

// clang-format off
const Case kCases[] = {
    {"a letter", "KeyA", "a", none, kPageTaken, {'a'}},
    {"Alt+X by its position", "KeyX", "x", alt, kPageTaken, {0, 45}},
    {"Ctrl+C", "KeyC", "c", ctrl, kPageTaken, {3}},
    {"AltGr types a character", "KeyQ", "@", altgraph | alt, kPageTaken, {'@'}},
    {"Shift+F2", "F2", "F2", shift, kPageTaken, {0, 85}},
    {"keypad 8 with NumLock", "Numpad8", "8", none, kPageTaken, {'8'}},
    {"keypad 8 without NumLock", "Numpad8", "ArrowUp", none, kPageTaken, {0, 72}},
    {"F13 had no code", "F13", "F13", none, kPageLeft, {}},
    {"Shift alone", "ShiftLeft", "Shift", shift, kPageLeft, {}},
    {"Ctrl+; had no code", "Semicolon", ";", ctrl, kPageLeft, {}},
    {"Alt+Enter", "Enter", "Enter", alt, kPageFullScreen, {}},
    {"Alt+keypad Enter", "NumpadEnter", "Enter", alt, kPageFullScreen, {}},
    {"Alt+Enter held down", "Enter", "Enter", alt | repeat, kPageTaken, {}},
    {"Ctrl+Alt+Enter", "Enter", "Enter", ctrl | alt, kPageTaken, {10}},
    {"Print Screen", "PrintScreen", "PrintScreen", none, kPageSave, {}},
    {"Shift+Print Screen", "PrintScreen", "PrintScreen", shift, kPageSaveShared, {}},
    {"Print Screen held down", "PrintScreen", "PrintScreen", repeat, kPageTaken, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, PageKeys, testing::ValuesIn(kCases), test_support::NamedByWhat{});

// Which keys the browser must leave to the program: in the picture only those it has a use for.
TEST(PageKeysProgramUses, TitleTakesEveryCodePictureOnlyItsCommands) {
    struct Row {
        const char* what;
        std::vector<std::uint8_t> codes;
        bool title;
        bool picture;
    };
    // A code pair has to be judged by its second byte too: 0, 59 is a command in the picture while
    // 0, 61 is not. No codes means no use in either mode.
    const Row rows[] = {
        {"a letter", {'a'}, true, false},
        {"plus", {'+'}, true, true},
        {"Alt+X zooms out", {0, 45}, true, true},
        {"F1 shows the help box", {0, 59}, true, true},
        {"F3 has no command", {0, 61}, true, false},
        {"Ctrl+minus", {31}, true, false},
        {"Ctrl+F", {6}, true, false},
        {"Alt+Left", {0, 155}, true, false},
        {"ESC", {27}, true, true},
        {"Space", {' '}, true, true},
        {"Backspace", {8}, true, true},
        {"nothing", {}, false, false},
    };
    for (const Row& row : rows) {
        // The second argument is false for the title and true for the picture.
        EXPECT_EQ(platform::program_uses(row.codes, false), row.title) << row.what;
        EXPECT_EQ(platform::program_uses(row.codes, true), row.picture) << row.what;
    }
}

// Every position has its KeyboardEvent.code, and no code names two.
TEST(PageKeyPositions, EveryPositionHasItsCode) {
    // Positions go in a set without a duplicate check, so two codes may share a position; a
    // repeated code fails at the insert below.
    std::set<KeyPosition> named;
    std::set<std::string_view> codes;
    for (const auto& [code, position] : platform::page_code_table()) {
        named.insert(position);
        EXPECT_TRUE(codes.insert(code).second) << code;
    }
    for (const KeyPosition position : platform::kAllKeyPositions)
        EXPECT_TRUE(named.count(position)) << static_cast<int>(position);
    using P = KeyPosition;
    // Lookup is exact: "keya" differs from "KeyA" only in case and gives none, as do the empty
    // string and F13.
    const std::pair<const char*, P> rows[] = {
        {"KeyA", P::a},
        {"Digit0", P::digit0},
        {"Backquote", P::backquote},
        {"IntlBackslash", P::intl_backslash},
        {"NumpadDecimal", P::keypad_decimal},
        {"AltGraph", P::alt_right},
        {"ArrowLeft", P::left},
        {"Delete", P::del},
        {"F13", P::none},
        {"", P::none},
        {"keya", P::none},
    };
    for (const auto& [code, position] : rows)
        EXPECT_EQ(platform::position_of(code), position) << code;
}

} // namespace
