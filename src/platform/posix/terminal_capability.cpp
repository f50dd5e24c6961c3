// The terminal's control strings from its terminfo description (ncurses' libtinfo).
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <mutex>

#include "system.h"

namespace platform {

namespace {

// Whether the terminal named by TERM has a description; read once.
bool described() {
    static std::once_flag loaded;
    static bool found = false;
    std::call_once(loaded, [] {
        int error = 0;
        found = setupterm(nullptr, STDOUT_FILENO, &error) == OK;
    });
    return found;
}

} // namespace

std::string terminal_capability(const char* name, const char* fallback) {
    const char* found = described() ? tigetstr(const_cast<char*>(name)) : nullptr;
    if (found == nullptr || found == reinterpret_cast<const char*>(-1)) return fallback;
    // Padding ("$<5>") is for terminals that need time, which nothing here waits for.
    std::string control;
    for (const char* c = found; *c != '\0'; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            while (*c != '\0' && *c != '>')
                ++c;
            if (*c == '\0') break;
            continue;
        }
        control += *c;
    }
    return control;
}

bool terminal_flag(const char* name) {
    return described() && tigetflag(const_cast<char*>(name)) > 0;
}

int terminal_colours() {
    const int colours = described() ? tigetnum(const_cast<char*>("colors")) : -1;
    return colours > 0 ? colours : 0;
}

} // namespace platform
