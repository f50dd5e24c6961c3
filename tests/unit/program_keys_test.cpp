// SPDX-License-Identifier: GPL-2.0-or-later
// The key codes the platform acts on (input/program_keys.h) against the program's key table: every
// code, alone and as the second code of a two-code key, walked through key_commands on the
// in-memory pages; and the page script's numbers against page_keys.h.
#include "input/program_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bgi.h"
#include "display.h"
#include "graphics/graphics_device.h"
#include "in_memory.h"
#include "picture.h"
#include "view.h"
#include "web/page_keys.h"
#include "zize.h"

namespace {

// What a key command can change: the view, the help box, the pages and which one is on screen.
struct State {
    int mag, column, row, help_on, active, visual;
    std::vector<std::uint8_t> page0, page1;
    bool operator==(const State&) const = default;
};

State state() {
    const platform::GraphicsDevice& device = platform::graphics();
    return {mag,
            column,
            row,
            help_on,
            device.active_page(),
            device.visual_page(),
            {device.page(0).pixels.begin(), device.page(0).pixels.end()},
            {device.page(1).pixels.begin(), device.page(1).pixels.end()}};
}

// A picture every command changes: zoomed in, away from the edges where panning stops, with the
// given page on screen (so that the other page key shows the other).
void start_at(int visual) {
    enter_graphics_in_memory();
    Setup();
    mag = 3;
    column = col = 200;
    row = ro = 200;
    Show_data();
    setvisualpage(visual);
}

// The state after the codes from the start; the program handles each code on its own.
State after(int visual, std::initializer_list<int> codes) {
    start_at(visual);
    for (const int code : codes) {
        a = static_cast<std::int16_t>(code);
        key_commands();
    }
    return state();
}

// The codes that do more than take the help box off, from either start; `first` is put before
// each (0 for the second code of a function or cursor key, -1 for none).
std::set<int> acting_codes(int first) {
    std::set<int> acting;
    for (const int visual : {0, 1}) {
        start_at(visual);
        restore();
        const State nothing = state();
        for (int code = 0; code < 256; ++code) {
            const State got = first < 0 ? after(visual, {code}) : after(visual, {first, code});
            if (!(got == nothing)) acting.insert(code);
        }
    }
    return acting;
}

std::set<int> command_codes() {
    return {std::begin(platform::kCommandCodes), std::end(platform::kCommandCodes)};
}

TEST(ProgramKeys, TheCommandCodesAreThoseTheKeyTableActsOn) {
    EXPECT_EQ(acting_codes(-1), command_codes());
}

TEST(ProgramKeys, TheSecondCodeOfATwoCodeKeyActsAsItsCodeAlone) {
    EXPECT_EQ(acting_codes(0), command_codes());
}

// ESC goes before the codes still waiting and Ctrl+L may be the terminal's: neither may have a
// command, or moving or taking it would change what the program does.
TEST(ProgramKeys, TheEndAndRedrawCodesHaveNoCommand) {
    const std::set<int> acting = acting_codes(-1);
    EXPECT_FALSE(acting.count(platform::kEndCode));
    EXPECT_FALSE(acting.count(platform::kRedrawCode));
}

// In the picture the browser is kept from every code the program acts on and from ESC.
TEST(ProgramKeys, ThePageKeepsEveryCommandFromTheBrowser) {
    for (int code = 0; code < 256; ++code) {
        const std::vector<std::uint8_t> codes{static_cast<std::uint8_t>(code)};
        if (platform::is_command_code(static_cast<std::uint8_t>(code)) || code == platform::kEndCode) {
            EXPECT_TRUE(platform::program_uses(codes, true)) << code;
        }
        EXPECT_TRUE(platform::program_uses({0, static_cast<std::uint8_t>(code)}, true) ==
                    platform::program_uses(codes, true))
            << "0, " << code;
    }
}

// The page's script, whichever of its files it is in.
std::string page_script() {
    std::string text;
    const std::filesystem::path folder = std::filesystem::path(ZIZE_SOURCE_DIR) / "src/platform/web/page";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".js" && entry.path().extension() != ".mjs") continue;
        std::ifstream in(entry.path());
        std::ostringstream read;
        read << in.rdbuf();
        text += read.str();
    }
    return text;
}

// The script's numbers for zize_key_down's answers and modifier bits are those of page_keys.h.
TEST(ProgramKeys, ThePageScriptUsesPageKeysNumbers) {
    const std::string script = page_script();
    ASSERT_FALSE(script.empty());

    const std::map<std::string, int> answers = {{"KEY_LEFT", platform::kPageLeft},
                                                {"KEY_FULL_SCREEN", platform::kPageFullScreen},
                                                {"KEY_SAVE", platform::kPageSave},
                                                {"KEY_SAVE_SHARED", platform::kPageSaveShared}};
    for (const auto& [name, value] : answers) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(script, found, std::regex("const " + name + " = (\\d+);"))) << name;
        EXPECT_EQ(std::stoi(found[1]), value) << name;
    }

    const std::map<std::string, int> bits = {
        {"e\\.shiftKey", platform::kPageShift},
        {"e\\.ctrlKey", platform::kPageCtrl},
        {"e\\.altKey", platform::kPageAlt},
        {"e\\.getModifierState\\?\\.\\('AltGraph'\\)", platform::kPageAltGraph},
        {"e\\.repeat", platform::kPageRepeat}};
    for (const auto& [event, bit] : bits) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(script, found, std::regex("\\(" + event + " \\? (\\d+) : 0\\)")))
            << event;
        EXPECT_EQ(std::stoi(found[1]), bit) << event;
    }

    // Before the program runs, the keys with Ctrl or Alt are left to the browser.
    std::smatch found;
    ASSERT_TRUE(std::regex_search(script, found, std::regex("key\\.modifiers & (\\d+)\\) === 0")));
    EXPECT_EQ(std::stoi(found[1]), platform::kPageCtrl | platform::kPageAlt);
}

} // namespace
