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
            const std::int16_t step = wrap(sd2 * mag);
            switch (sd3) {
            case 1: col = wrap(col - step); break;
            case 2: col = wrap(col + step); break;
            case 4: ro = wrap(ro - step); break;
            case 5: col = wrap(col - step), ro = wrap(ro - step); break;
            case 6: col = wrap(col + step), ro = wrap(ro - step); break;
            case 8: ro = wrap(ro + step); break;
            case 9: col = wrap(col - step), ro = wrap(ro + step); break;
            case 10: col = wrap(col + step), ro = wrap(ro + step); break;
            default: break;
            }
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
