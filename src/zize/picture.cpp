#include "picture.h"

#include <cstdlib>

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

// Coordinates are 16-bit and wrap: every sum and product keeps its low 16 bits.
std::int16_t wrap(int value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

void Show_data() {
    begin_frame();
    moveto(col, ro);
    draw_strokes(map1, map1_words);
    if (mag == 10) outtextxy(100, 100, "Pretty large ain't it?");
    end_frame();
}

void draw_strokes(const std::int16_t* words, int count) {
    i = 0;
    do {
        sd2 = words[i];
        if (sd2 != colour_marker) {
            mvto = sd2 < 0 ? 1 : 0;
            sd3 = wrap(sd2 & 15);
            sd2 = wrap((sd2 - sd3) >> 4);
            if (sd2 < 0) sd2 = wrap(std::abs(sd2));
            const int step = sd2 * mag;
            col = wrap(col + step_x[sd3] * step);
            ro = wrap(ro + step_y[sd3] * step);
            if (mvto == 1)
                moveto(col, ro);
            else
                lineto(col, ro);
            i = wrap(i + 1);
        }
        if (sd2 == colour_marker) {
            i = wrap(i + 1);
            if (i >= count) break; // a list may not end on a marker; never read past it
            sd2 = words[i];
            setcolor(sd2);
            i = wrap(i + 1);
        }
    } while (i < count);
}
