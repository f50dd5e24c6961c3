// SPDX-License-Identifier: GPL-2.0-or-later
// Graphics mode and the display state every drawing routine shares.
#pragma once

#include <cstdint>

// Coordinates, anchor and magnification are 16-bit and wrap: every sum and product keeps its
// low 16 bits.
inline std::int16_t wrap(int value) {
    return static_cast<std::int16_t>(value);
}

extern std::int16_t apage;  // page drawn on: 0 or 1
extern std::int16_t vpage;  // page on screen: 0 or 1
extern std::int16_t column; // view anchor x: where the picture's first point lies
extern std::int16_t row;    // view anchor y
extern std::int16_t mag;    // every stroke length is multiplied by it
extern std::int16_t col;    // pen x while the picture is drawn
extern std::int16_t ro;     // pen y while the picture is drawn
extern std::int16_t Gdriver;
extern std::int16_t Gmode;

void Initialize();

// Every full redraw is one frame: drawn on the page not on screen, then put on screen.
void begin_frame();
void end_frame();
