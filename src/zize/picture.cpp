// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture.h"

#include "bgi.h"
#include "display.h"

std::int16_t i;
std::int16_t sd2;
std::int16_t sd3;
std::int16_t mvto;

namespace {

constexpr std::int16_t colour_marker = -99;

// The pen's change per unit of length for each direction code: the four single bits and the
// four diagonal pairs move it, every other code leaves it where it is.
constexpr int step_x[16] = {0, -1, 1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, 0, 0, 0};
constexpr int step_y[16] = {0, 0, 0, 0, -1, -1, -1, 0, 1, 1, 1, 0, 0, 0, 0, 0};

} // namespace

void Show_data() {
    begin_frame();
    moveto(col, ro);
    draw_strokes(map1, map1_words);
    if (mag == 10) outtextxy(100, 100, "Pretty large ain't it?");
    end_frame();
}

void draw_strokes(const std::int16_t* words, int count) {
    // The renderer's variables are worked on in locals, which stay in registers, and left as the
    // last word leaves them; the walk through the list is a pointer and its end.
    const std::int16_t* word_at = words;
    const std::int16_t* const end = words + count;
    int word = 0;
    int direction = sd3;
    int move = mvto;
    int x = col;
    int y = ro;
    const int m = mag;
    do {
        word = *word_at++;
        if (word != colour_marker) {
            move = word < 0 ? 1 : 0;
            direction = word & 15;
            word = (word - direction) >> 4;
            if (word < 0) word = -word;
            const int step = word * m;
            x = wrap(x + step_x[direction] * step);
            y = wrap(y + step_y[direction] * step);
            if (move == 1)
                moveto(x, y);
            else
                lineto(x, y);
        } else {
            if (word_at == end) break; // a list may not end on a marker; never read past it
            word = *word_at++;
            setcolor(word);
        }
    } while (word_at < end);
    i = wrap(static_cast<int>(word_at - words));
    sd2 = wrap(word);
    sd3 = wrap(direction);
    mvto = wrap(move);
    col = wrap(x);
    ro = wrap(y);
}
