// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "system.h"

namespace platform {

namespace {

bool look_up() {
    int result = 0;
    // 1: an entry was found; a missing TERM or an unknown one gives no entry (and no message).
    return setupterm(nullptr, STDOUT_FILENO, &result) == 0 && result == 1;
}

std::string* expanding = nullptr;

int append_byte(int byte) {
    expanding->push_back(static_cast<char>(byte));
    return byte;
}

} // namespace

bool terminfo_entry_found() {
    static const bool found = look_up();
    return found;
}

std::string terminfo_string(const char* name) {
    if (!terminfo_entry_found()) return "";
    const char* value = tigetstr(name);
    // Null: the entry lacks it; -1: it is no string capability.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    std::string bytes;
    expanding = &bytes;
    tputs(value, 1, append_byte);
    expanding = nullptr;
    return bytes;
}

std::string terminal_capability(const char* name, const char* fallback) {
    const std::string found = terminfo_string(name);
    return found.empty() ? fallback : found;
}

bool terminal_flag(const char* name) {
    return terminfo_entry_found() && tigetflag(name) > 0;
}

int terminal_colours() {
    const int colours = terminfo_entry_found() ? tigetnum("colors") : -1;
    return colours > 0 ? colours : 0;
}

} // namespace platform
