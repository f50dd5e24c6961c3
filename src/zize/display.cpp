// SPDX-License-Identifier: GPL-2.0-or-later
#include "display.h"

#include "bgi.h"

std::int16_t apage;
std::int16_t vpage;
std::int16_t column;
std::int16_t row;
std::int16_t mag;
std::int16_t col;
std::int16_t ro;
std::int16_t Gdriver = DETECT;
std::int16_t Gmode;

void Initialize() {
    registerbgidriver(EGAVGA_driver);
    initgraph(&Gdriver, &Gmode, nullptr);
    setgraphmode(1);
    col = 300;
    ro = 55;
    mag = 1;
    column = col;
    row = ro;
    apage = 0;
    vpage = 0;
    // The viewport stops short of the last nine columns; it is one setting, whichever page is active.
    setactivepage(0);
    setviewport(0, 0, 630, 349, 1);
    setactivepage(1);
    setviewport(0, 0, 630, 349, 1);
    setactivepage(0);
}

void begin_frame() {
    apage = !apage;
    setactivepage(apage);
    clearviewport();
}

void end_frame() {
    vpage = !vpage;
    setvisualpage(vpage);
}
