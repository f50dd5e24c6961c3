// SPDX-License-Identifier: GPL-2.0-or-later
// Zize: shows the built-in map, zoomed and panned from the keyboard.
#include <cstdlib>

#include "bgi.h"
#include "conio.h"
#include "display.h"
#include "picture.h"
#include "view.h"
#include "zize.h"

int main(int argc, char* argv[]) {
    clrscr();
    if (argc > 1) {
        which = argv[1];
        checkswitch();
    }
    Show_Title();
    Initialize();
    Setup();
    Show_data();
    do {
        a = static_cast<std::int16_t>(getch());
        key_commands();
    } while (a != 27);
    closegraph();
    std::exit(0);
}
