// SPDX-License-Identifier: GPL-2.0-or-later
// Readable names for the cases of a table of parameterised tests: a case's description spelt in
// letters, digits and underscores, as gtest's names must be ("Ctrl+[" is "Ctrl_LeftBracket").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_support {

inline std::string case_name(std::string_view what) {
    static constexpr std::pair<char, const char*> kSpelt[] = {
        {'[', "LeftBracket"}, {']', "RightBracket"}, {'\\', "Backslash"}, {'-', "Minus"},
        {'=', "Equals"},      {';', "Semicolon"},    {'.', "Point"},      {',', "Comma"},
        {'/', "Slash"},       {'*', "Star"},         {'@', "At"},         {'\'', "Quote"}};
    std::string name;
    const auto separate = [&name] {
        if (!name.empty() && name.back() != '_') name += '_';
    };
    for (const char c : what) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += c;
            continue;
        }
        const char* spelt = nullptr;
        for (const auto& [symbol, word] : kSpelt)
            if (symbol == c) spelt = word;
        separate();
        if (spelt) {
            name += spelt;
            separate();
        } else if (u >= 0x80) {
            name += 'x';
            name += std::to_string(u);
            separate();
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: each case named after its `what`.
struct NamedByWhat {
    template <typename Param> std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return case_name(info.param.what);
    }
};

} // namespace test_support
