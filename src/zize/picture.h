// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in picture, an outline map held as a stroke list, and the routine that draws it.
//
// Stroke words: -99 is a colour marker, and the word after it the colour of what follows. Any
// other word w is a step: a line step when w >= 0, a move step when w < 0. Its low four bits are
// the direction (1 left, 2 right, 4 up, 8 down, or a diagonal pair of them; other codes stay put)
// and |(w - direction) / 16| is its length in units of the magnification.
#pragma once

#include <cstdint>

inline constexpr int map1_words = 979;
extern const std::int16_t map1[map1_words];

extern std::int16_t i;    // index of the word being decoded
extern std::int16_t sd2;  // the word, then its length, or after a marker the colour word
extern std::int16_t sd3;  // its direction code
extern std::int16_t mvto; // 1 for a move step, 0 for a line step

// Draws the picture from the pen at the current magnification, as one frame.
void Show_data();

// Draws a stroke list of `count` words from the pen, moving it; Show_data draws map1 with it.
void draw_strokes(const std::int16_t* words, int count);
