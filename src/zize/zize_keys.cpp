// SPDX-License-Identifier: GPL-2.0-or-later
#include "bgi.h"
#include "view.h"
#include "zize.h"

void key_commands() {
    switch (a) {
    case 43: Mag_up(); break;
    case 45: Mag_down(); break;
    case 46: reset(); break;
    case 50: move_down(); break;
    case 52: move_left(); break;
    case 54: move_right(); break;
    case 56: move_up(); break;
    case 59: help(); break;
    // The page keys only change which page is on screen; the page flags stay as they are.
    case 60: setvisualpage(0); break;
    case 62: setvisualpage(1); break;
    default: restore(); break;
    }
}
