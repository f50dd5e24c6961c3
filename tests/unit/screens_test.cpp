// SPDX-License-Identifier: GPL-2.0-or-later
// The screens ZIZE_SCREEN names, from the one table: each is taken, anything else refused with the
// list, and the man page and the terminal's document list the same names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "screen.h"

namespace {

std::string read_source_file(const char* path) {
    std::ifstream in(std::string(ZIZE_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenNames : public testing::Test {
  protected:
    void TearDown() override { unsetenv("ZIZE_SCREEN"); }
};

TEST_F(ScreenNames, EachIsTakenAndAnythingElseRefusedWithTheList) {
    const std::vector<std::string> names = platform::screen_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "window") << "the window is the default, listed first";
    for (const std::string& name : names) {
        setenv("ZIZE_SCREEN", name.c_str(), 1);
        platform::check_screen_choice();
    }
    std::string listed;
    for (const std::string& name : names)
        listed += (listed.empty() ? "" : ", ") + name;
    EXPECT_EQ(platform::screen_choice_error("x"), "ZIZE_SCREEN=x names no screen; it is one of " + listed);
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    for (const char* value :
         {"termnal", "terminal:", "terminal:sixels", "WINDOW", "window:", ":16", "memory"}) {
        setenv("ZIZE_SCREEN", value, 1);
        EXPECT_EXIT(platform::check_screen_choice(), testing::ExitedWithCode(2),
                    "names no screen; it is one of " + listed)
            << value;
    }
}

// The manual and the terminal's document name the screens by hand: the same names as the table, no more.
TEST(ScreenNamesDocumented, TheManPageAndTheReadmeListTheTablesNames) {
    const std::vector<std::string> names = platform::screen_names();
    const std::set<std::string> table(names.begin(), names.end());
    for (const char* path : {"docs/zize.1.in", "docs/terminal.md"}) {
        const std::string text = read_source_file(path);
        ASSERT_FALSE(text.empty()) << path;
        for (const std::string& name : names)
            EXPECT_TRUE(
                std::regex_search(text, std::regex("(^|[ `=])" + name + "([ `,]|$)", std::regex::multiline)))
                << path << " does not name " << name;
        // A screen's variants, NAME:VARIANT, are all the table's.
        for (const std::string& name : names) {
            if (name.find(':') != std::string::npos) continue;
            const std::regex variant("\\b" + name + ":([A-Za-z0-9_-]+)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), variant);
                 it != std::sregex_iterator(); ++it)
                EXPECT_TRUE(table.count(it->str())) << path << " names " << it->str() << ", no screen";
        }
    }
}

} // namespace
