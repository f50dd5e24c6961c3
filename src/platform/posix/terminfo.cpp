// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminfo.h"

// Before term.h, whose capability macros (columns, lines) would rename its members.
#include "terminal/control_sequences.h"
#include "terminal_io.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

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

namespace {

std::string capability(const char* name, std::string_view fallback) {
    const std::string found = terminfo_string(name);
    return found.empty() ? std::string(fallback) : found;
}

TerminalDescription describe() {
    TerminalDescription description;
    description.alternate_screen = capability("smcup", kAlternateScreen);
    description.normal_screen = capability("rmcup", kNormalScreen);
    description.hide_cursor = capability("civis", kHideCursor);
    description.show_cursor = capability("cnorm", kShowCursor);
    description.erase_fills_background = terminfo_entry_found() && tigetflag("bce") > 0;
    const int colours = terminfo_entry_found() ? tigetnum("colors") : -1;
    description.colours = colours > 0 ? colours : 0;
    // An entry without cursor addressing (dumb, a printing terminal) can show no picture.
    description.moves_cursor = !terminfo_entry_found() || !terminfo_string("cup").empty();
    return description;
}

} // namespace

const TerminalDescription& terminal_description() {
    static const TerminalDescription description = describe();
    return description;
}

} // namespace platform
