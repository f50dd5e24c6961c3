// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <cstdlib>

#include "conio.h"
#include "zize.h"

std::int16_t a;
const char* which;
std::int16_t swich;

void checkswitch() {
    swich = 1;
    // Only the first character is compared: "-x" gives 0 and ends the program, "x" gives another
    // value and returns. `which` must be set before the call.
    swich = static_cast<std::int16_t>(strnicmp(which, "-", 1));
    if (swich != 0) return;
    std::printf("An invalid option was selected...");
    // The program has no options, so asking for one is a failure.
    std::exit(2);
}

void Show_Title() {
    std::printf("\n\t\t\t         R U V A\n");
    std::printf("%s%s  %s", "\t\t\t", "Version 7.4.0100", "July 13,1996");
    std::printf("\n\n\n");
    std::printf("Syntax: Zize [options]\n");
    std::printf("Press any key to enter the program. F1 for help within the program.");
    a = static_cast<std::int16_t>(getch());
    a = 0;
    // kbhit only reports that a code is waiting; the getch after the loop takes it, so it is not
    // left for main's loop to run as a command.
    do {
        a = static_cast<std::int16_t>(kbhit());
    } while (a == 0);
    a = static_cast<std::int16_t>(getch());
}
