// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdint>
#include <vector>

#include "bgi.h"
#include "graphics/raster.h"
#include "picture.h"
#include "program_fixture.h"

namespace {

// Put before a colour word in the stroke lists. move_step(7, 13) comes to the same number, 13 -
// 112, so that pair cannot serve as a move in a test.
constexpr std::int16_t marker = -99;
// Both ends are inclusive. The expected lines are clipped to it, so columns 631 to 639 stay black
// in them.
const platform::Rect viewport{0, 0, 630, 349};

// The direction takes the low four bits and the length the rest: line_step(5, 2) is 82. The
// longest length that fits is 2047, since 16 * 2047 + 15 is 32767.
std::int16_t line_step(int length, int direction) {
    return static_cast<std::int16_t>(16 * length + direction);
}
// The sign tells a move from a line: move_step(10, 2) is -158. The length must be at least 1, or
// the word is not negative and reads as a line.
std::int16_t move_step(int length, int direction) {
    return static_cast<std::int16_t>(direction - 16 * length);
}

class Renderer : public ProgramTest {
  protected:
    // Draws `words` from the pen at (x, y) with magnification m on the active page.
    void draw(std::vector<std::int16_t> words, int x, int y, int m) {
        // The pen lives in the program's globals as well as in the graphics position, so both are
        // set to the same point. Drawing leaves the end point in col and ro, where the tests read
        // it.
        col = static_cast<std::int16_t>(x);
        ro = static_cast<std::int16_t>(y);
        mag = static_cast<std::int16_t>(m);
        moveto(col, ro);
        draw_strokes(words.data(), static_cast<int>(words.size()));
    }
};

struct DirectionCase {
    int direction;
    int dx;
    int dy;
};

// In the table 1 is left, 2 right, 4 up and 8 down, and one horizontal with one vertical bit makes
// a diagonal: 6 is up and right. The other codes leave the pen in place.
TEST_F(Renderer, EachDirectionCodeMovesThePenByLengthTimesMagnification) {
    const DirectionCase cases[] = {
        {0, 0, 0}, {1, -1, 0}, {2, 1, 0},  {3, 0, 0},  {4, 0, -1}, {5, -1, -1}, {6, 1, -1}, {7, 0, 0},
        {8, 0, 1}, {9, -1, 1}, {10, 1, 1}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0},  {14, 0, 0}, {15, 0, 0},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.direction);
        // With the colour reset to 0, the 12 expected below has to come from the marker. The page
        // is cleared because the cases share it.
        setcolor(0);
        clearviewport();
        draw({marker, 12, line_step(5, c.direction)}, 200, 150, 3);
        EXPECT_EQ(col, 200 + 15 * c.dx);
        EXPECT_EQ(ro, 150 + 15 * c.dy);

        // Where the direction does not move, both ends are (200, 150) and the reference line is
        // that single pixel.
        platform::Page expected{};
        platform::draw_line(expected, viewport, 200, 150, col, ro, 12);
        EXPECT_TRUE(same_pixels(page(apage), expected));
    }
}

// At magnification 2 the pen goes from (100, 100) to (120, 100) unseen, draws down to (120, 106)
// in colour 4, moves to (120, 108) and draws left to (116, 108) in colour 9.
TEST_F(Renderer, MoveStepsDrawNothingAndMarkersSetTheColour) {
    draw({marker, 4, move_step(10, 2), line_step(3, 8), marker, 9, move_step(1, 8), line_step(2, 1)}, 100,
         100, 2);
    platform::Page expected{};
    platform::draw_line(expected, viewport, 120, 100, 120, 106, 4);
    platform::draw_line(expected, viewport, 120, 108, 116, 108, 9);
    EXPECT_TRUE(same_pixels(page(apage), expected));
    EXPECT_EQ(col, 116);
    EXPECT_EQ(ro, 108);
}

TEST_F(Renderer, StepsThatDoNotMovePlotThePixelUnderThePen) {
    // Words 29 and 14: direction 13 length 1, direction 14 length 0.
    draw({marker, 7, move_step(4, 2), 29, move_step(4, 8), 14}, 50, 60, 5);
    EXPECT_EQ(page(apage).get(70, 60), 7);
    EXPECT_EQ(page(apage).get(70, 80), 7);
    // Counting the whole page shows that the two moves left no trace of their own.
    int lit = 0;
    for (std::uint8_t p : page(apage).pixels)
        lit += p != 0;
    EXPECT_EQ(lit, 2);
}

struct WrapCase {
    const char* what;
    std::int16_t word;
    int x, y, m;
    int end_x, end_y;
};

// Sums and products keep their low 16 bits as a signed value. In the first case 32762 + 10 gives
// 32772, which becomes -32764; in the negative magnification case 4 * -32768 has sixteen low zero
// bits, so the pen stays put.
TEST_F(Renderer, PenArithmeticWrapsAtSixteenBits) {
    const WrapCase cases[] = {
        {"y passes 32767", line_step(1, 8), 300, 32767 - 5, 10, 300, -32768 + 4},
        {"x below -32768", move_step(3, 1), -32760, 10, 4, 32764, 10},
        {"length times magnification keeps its low 16 bits", line_step(2047, 2), 0, 100, 32767,
         static_cast<std::int16_t>(2047 * 32767), 100},
        {"the longest move: -32768 is 2048 in direction 0", static_cast<std::int16_t>(-32768), 10, 20, 3, 10,
         20},
        {"a negative magnification", line_step(4, 4), 100, 100, -32768, 100, 100},
        {"a move of 2047 up at magnification 17", move_step(2047, 4), 5, 5, 17, 5,
         static_cast<std::int16_t>(5 - static_cast<std::int16_t>(2047 * 17))},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearviewport();
        draw({marker, 15, c.word}, c.x, c.y, c.m);
        EXPECT_EQ(col, c.end_x);
        EXPECT_EQ(ro, c.end_y);
        platform::Page expected{};
        // The line runs straight to the wrapped end, so the first case, from y 32762 to -32764,
        // lights column 300 over the full height. A negative word is a move and leaves the page
        // black.
        if (c.word >= 0) platform::draw_line(expected, viewport, c.x, c.y, c.end_x, c.end_y, 15);
        EXPECT_TRUE(same_pixels(page(apage), expected));
    }
}

TEST_F(Renderer, ShowDataIsOneFrameOnTheHiddenPage) {
    ::Setup();
    ASSERT_EQ(apage, 1);
    ASSERT_EQ(vpage, 1);
    // A copy, since page() returns a reference and the comparison needs the pixels as they were
    // before Show_data.
    const platform::Page box_page = page(1);
    Show_data();
    EXPECT_EQ(apage, 0);
    EXPECT_EQ(vpage, 0);
    EXPECT_EQ(device().visual_page(), 0);
    EXPECT_TRUE(same_pixels(page(1), box_page)) << "the other page still holds the frame before";
    // The pen ends at the anchor plus the picture's end point (6, -15).
    EXPECT_EQ(col, 306);
    EXPECT_EQ(ro, 40);
    // The pen was left at the picture's end, so it goes back to the anchor; otherwise the second
    // picture would start 6 right and 15 up of the first and the pages would differ.
    col = column;
    ro = row;
    Show_data();
    EXPECT_EQ(apage, 1);
    EXPECT_EQ(vpage, 1);
    EXPECT_TRUE(same_pixels(page(0), page(1))) << "the same view drawn on both pages";
}

TEST_F(Renderer, HomeViewPictureSpansItsExtentsAndNothingPastColumn630) {
    Show_data();
    // The starting values lie outside the page, so the first lit pixel replaces all four.
    int min_x = 1000, max_x = -1, min_y = 1000, max_y = -1;
    for (int y = 0; y < platform::kPageHeight; ++y)
        for (int x = 0; x < platform::kPageWidth; ++x)
            if (page(0).get(x, y) != 0) {
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
    EXPECT_GE(min_x, 267);
    EXPECT_LE(max_x, 337);
    EXPECT_GE(min_y, 39);
    EXPECT_LE(max_y, 149);

    // Each pass puts the pen back on the anchor first. The pages alternate, so apage is read after
    // Show_data to check the one just drawn.
    for (int m : {4, 100, 348, 349, 5000, 32767}) {
        mag = static_cast<std::int16_t>(m);
        col = column;
        ro = row;
        Show_data();
        EXPECT_TRUE(right_margin_black(page(apage))) << "magnification " << m;
    }
}

} // namespace
