// SPDX-License-Identifier: GPL-2.0-or-later
#include "view.h"

#include "bgi.h"
#include "display.h"
#include "picture.h"

unsigned char menu[help_box_bytes];
unsigned char saved[help_box_bytes];
std::int16_t help_on;

namespace {

void pen_to_anchor() {
    col = column;
    ro = row;
}

// A redraw takes the help box off the screen with the old view, so there is no patch to put back.
void redraw() {
    help_on = 0;
    Show_data();
}

} // namespace

void Mag_up() {
    pen_to_anchor();
    mag = wrap(mag + 1);
    redraw();
}

void Mag_down() {
    pen_to_anchor();
    mag = wrap(mag - 1);
    if (mag < 1) mag = 1;
    redraw();
}

void move_down() {
    row = wrap(row - mag);
    if (row < 1) row = 1;
    pen_to_anchor();
    redraw();
}

void move_up() {
    row = wrap(row + mag);
    pen_to_anchor();
    redraw();
}

void move_left() {
    column = wrap(column - mag);
    if (column < 1) column = 1;
    pen_to_anchor();
    redraw();
}

void move_right() {
    column = wrap(column + mag);
    pen_to_anchor();
    redraw();
}

void reset() {
    col = 300;
    ro = 55;
    mag = 1;
    column = col;
    row = ro;
    redraw();
}

void Setup() {
    begin_frame();
    setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
    setcolor(14);
    rectangle(100, 100, 250, 195);
    setfillstyle(SOLID_FILL, 6);
    floodfill(110, 110, 14);
    setcolor(15);
    outtextxy(102, 104, " F1 --> Help Menu");
    outtextxy(102, 114, "  + --> Zoom IN");
    outtextxy(102, 124, "  - --> Zoom OUT");
    outtextxy(102, 134, "  . --> RESET");
    outtextxy(102, 144, "  2 --> Move DOWN");
    outtextxy(102, 154, "  4 --> Move LEFT");
    outtextxy(102, 164, "  6 --> Move RIGHT");
    outtextxy(102, 174, "  8 --> Move UP");
    outtextxy(102, 184, " ESC -> Exit");
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    getimage(99, 99, 251, 196, menu);
    end_frame();
}

void help() {
    // Shown twice over, the box keeps the patch saved the first time: saving again would save
    // the box itself, and taking it off would then leave it on screen.
    if (help_on == 0) getimage(99, 99, 251, 196, saved);
    help_on = 1;
    putimage(99, 99, menu, COPY_PUT);
}

void restore() {
    if (help_on == 0) return;
    putimage(99, 99, saved, COPY_PUT);
    help_on = 0;
}
