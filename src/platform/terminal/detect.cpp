// SPDX-License-Identifier: GPL-2.0-or-later
#include "detect.h"

#include <charconv>

namespace platform {

namespace {

// The numbers between ';' of a control sequence's parameters, "64;1;4" as {64, 1, 4}.
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> out;
    while (true) {
        const std::size_t end = parameters.find(';');
        int n = 0;
        const std::string_view field = parameters.substr(0, end);
        std::from_chars(field.data(), field.data() + field.size(), n);
        out.push_back(n);
        if (end == std::string_view::npos) return out;
        parameters.remove_prefix(end + 1);
    }
}

bool is_attributes(std::string_view reply) {
    return reply.size() >= 4 && reply.substr(0, 3) == "\x1b[?" && reply.back() == 'c';
}

} // namespace

bool answers_complete(const std::vector<std::string>& replies) {
    for (const std::string& reply : replies)
        if (is_attributes(reply)) return true;
    return false;
}

TerminalAnswers read_answers(const std::vector<std::string>& replies) {
    TerminalAnswers answers;
    for (const std::string_view reply : replies) {
        if (is_attributes(reply)) {
            answers.attributes = true;
            const std::vector<int> listed = numbers(reply.substr(3, reply.size() - 4));
            // The first number is the terminal's class; the rest are its features.
            for (std::size_t i = 1; i < listed.size(); ++i)
                if (listed[i] == 4) answers.sixel = true;
        } else if (reply.substr(0, 3) == "\x1b_G") {
            const std::size_t body = reply.find(';');
            if (body != std::string_view::npos && reply.substr(body + 1, 2) == "OK") answers.kitty = true;
        } else if (reply.size() > 3 && reply.substr(0, 2) == "\x1b[" && reply.back() == 't') {
            const std::vector<int> listed = numbers(reply.substr(2, reply.size() - 3));
            if (listed.size() != 3 || listed[1] <= 0 || listed[2] <= 0) continue;
            if (listed[0] == 4) {
                answers.window_height = listed[1];
                answers.window_width = listed[2];
            } else if (listed[0] == 6) {
                answers.cell_height = listed[1];
                answers.cell_width = listed[2];
            }
        }
    }
    return answers;
}

Encoding choose_encoding(const TerminalAnswers& answers, const char* colorterm, int described_colours) {
    if (!answers.attributes && !answers.kitty) return {Protocol::half_blocks, ColourDepth::colours16};
    if (answers.kitty) return {Protocol::kitty, ColourDepth::truecolor};
    if (answers.sixel) return {Protocol::sixel, ColourDepth::truecolor};
    const std::string_view said = colorterm != nullptr ? colorterm : "";
    if (said == "truecolor" || said == "24bit") return {Protocol::half_blocks, ColourDepth::truecolor};
    if (described_colours >= 256) return {Protocol::half_blocks, ColourDepth::colours256};
    return {Protocol::half_blocks, ColourDepth::colours16};
}

} // namespace platform
