// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program's start-up and key commands on in-memory pages and writes what is on screen:
// key codes (one byte each) are read from standard input, and the visual page is written to
// standard output as 640 x 350 colour indices, row by row. Tests compare it with the window.
// With --png, the page is written instead as Shift+Print Screen saves it (1280 x 960, square
// pixels): the README's picture is made so.
#include <cstdio>
#include <cstring>

#include "display.h"
#include "host.h"
#include "in_memory.h"
#include "picture.h"
#include "present/png_image.h"
#include "view.h"
#include "zize.h"

int main(int argc, char** argv) {
    const bool png = argc > 1 && std::strcmp(argv[1], "--png") == 0;
    start_in_memory();
    Show_data();
    for (int code; (code = std::getchar()) != EOF;) {
        a = static_cast<std::int16_t>(code);
        key_commands();
        if (a == 27) break;
    }
    const platform::Page& shown = platform::graphics().visual();
    if (png) {
        const std::vector<std::uint8_t> file =
            platform::encode_png(shown, platform::kSharedWidth, platform::kSharedHeight);
        return file.empty() || std::fwrite(file.data(), 1, file.size(), stdout) != file.size() ? 1 : 0;
    }
    std::fwrite(shown.pixels.data(), 1, shown.pixels.size(), stdout);
    return 0;
}
