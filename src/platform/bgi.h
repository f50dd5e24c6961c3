// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics calls the program makes, under the names and with the meanings they had in the
// original graphics library: two 640 x 350 pages in 16 colours, one active for drawing, one
// visual on screen. Coordinates are relative to the viewport.
#pragma once

#include <cstdint>

// Line styles, fill patterns, put operations, drivers and modes used by the program.
inline constexpr int SOLID_LINE = 0;
inline constexpr int NORM_WIDTH = 1;
inline constexpr int THICK_WIDTH = 3;
inline constexpr int SOLID_FILL = 1;
inline constexpr int COPY_PUT = 0;
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;

// The combined EGA/VGA driver, linked into the program image.
void EGAVGA_driver();

int registerbgidriver(void (*driver)());
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* pathtodriver);
void setgraphmode(int mode);
void closegraph();

void setactivepage(int page);
void setvisualpage(int page);
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

void moveto(int x, int y);
void lineto(int x, int y);
void setcolor(int colour);
void setlinestyle(int linestyle, unsigned pattern, int thickness);
void rectangle(int left, int top, int right, int bottom);
void setfillstyle(int pattern, int colour);
void floodfill(int x, int y, int border);
void outtextxy(int x, int y, const char* text);

void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
