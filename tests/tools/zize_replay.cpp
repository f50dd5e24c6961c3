// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program's start-up and key commands on in-memory pages and writes what is on screen:
// key codes (one byte each) are read from standard input, and the visual page is written to
// standard output as 640 x 350 colour indices, row by row. Tests compare it with the window.
#include <cstdio>

#include "display.h"
#include "host.h"
#include "in_memory.h"
#include "picture.h"
#include "view.h"
#include "zize.h"

int main() {
    start_in_memory();
    Show_data();
    for (int code; (code = std::getchar()) != EOF;) {
        a = static_cast<std::int16_t>(code);
        key_commands();
        if (a == 27) break;
    }
    const platform::Page& shown = platform::graphics().visual();
    std::fwrite(shown.pixels.data(), 1, shown.pixels.size(), stdout);
    return 0;
}
