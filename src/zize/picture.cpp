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
    // The renderer's variables are worked on in locals, which stay in registers across the calls,
    // and left as the last word leaves them.
    int n = 0;
    int word = 0;
    int direction = sd3;
    int move = mvto;
    int x = col;
    int y = ro;
    const int m = mag;
    do {
        word = words[n];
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
            ++n;
        }
        if (word == colour_marker) {
            ++n;
            if (n >= count) break; // a list may not end on a marker; never read past it
            word = words[n];
            setcolor(word);
            ++n;
        }
    } while (n < count);
    i = wrap(n);
    sd2 = wrap(word);
    sd3 = wrap(direction);
    mvto = wrap(move);
    col = wrap(x);
    ro = wrap(y);
}
