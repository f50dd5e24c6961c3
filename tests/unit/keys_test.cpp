// SPDX-License-Identifier: GPL-2.0-or-later
// Key sequences through the key commands, checked against the display state and both pages.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/raster.h"
#include "picture.h"
#include "program_fixture.h"
#include "zize.h"

namespace {

// Feeds key codes one at a time to key_commands() through the global a, then checks the
// magnification, anchor, page and help globals and compares whole pages pixel by pixel. The
// expected pages come from helpers that decode map1 and paint the help box on their own, so they
// share only the drawing primitives and the data with the code under test. The fixture sets the
// program up and draws the first frame before each test, and later presses build on the state that
// earlier ones left.
const platform::Rect viewport{0, 0, 630, 349};
// Edges are inclusive, so the box covers 153 by 98 pixels.
const platform::Rect box{99, 99, 251, 196};

// The picture as it must look from anchor (x, y) at magnification m, decoded independently.
platform::Page expected_picture(int x, int y, int m) {
    platform::Page p{};
    int colour = 0;
    // A -99 takes the next word with it as the colour. The extra ++w keeps that word from being
    // decoded as a step, and the pen stays where it is.
    for (int w = 0; w < map1_words; ++w) {
        const int word = map1[w];
        if (word == -99) {
            colour = map1[++w];
            continue;
        }
        const int d = word & 15;
        // Taking the direction off first makes the division exact for negative words too: -44 has
        // low bits 4, and (-44 - 4) / 16 is -3, so it is a move of 3 upwards.
        const int length = (word - d) / 16 < 0 ? -(word - d) / 16 : (word - d) / 16;
        // Step and pen are cut to 16 bits so that huge magnifications wrap: length 2 at 32767
        // gives 65534, which becomes -2.
        const auto step = static_cast<std::int16_t>(length * m);
        // Directions other than 1, 2, 4 and 8 leave the pen still, as words 29 and 14 (low bits 13
        // and 14) do.
        const int nx = static_cast<std::int16_t>(x + (d == 1 ? -step : d == 2 ? step : 0));
        const int ny = static_cast<std::int16_t>(y + (d == 4 ? -step : d == 8 ? step : 0));
        if (word >= 0) platform::draw_line(p, viewport, x, y, nx, ny, static_cast<std::uint8_t>(colour));
        x = nx;
        y = ny;
    }
    return p;
}

// The help box as it must be pasted: frame, fill, text and black corners.
platform::Page expected_box_over(platform::Page p) {
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            // The frame is three pixels thick on each side, for example columns 99 to 101 and 249
            // to 251.
            const bool frame = y <= 101 || y >= 194 || x <= 101 || x >= 249;
            p.set(x, y, frame ? 14 : 6);
        }
    // The corners must come after the loop above, which paints them in the frame colour.
    for (int x : {99, 251})
        for (int y : {99, 196})
            p.set(x, y, 0);
    const char* lines[] = {" F1 --> Help Menu",  "  + --> Zoom IN",   "  - --> Zoom OUT",
                           "  . --> RESET",      "  2 --> Move DOWN", "  4 --> Move LEFT",
                           "  6 --> Move RIGHT", "  8 --> Move UP",   " ESC -> Exit"};
    for (int n = 0; n < 9; ++n)
        platform::draw_text(p, viewport, 102, 104 + 10 * n, lines[n], 15);
    return p;
}

class Keys : public ProgramTest {
  protected:
    // The base fixture goes first, then the program's own set-up, then the first frame. Afterwards
    // page 0 is on screen with the picture, and page 1 holds the box alone.
    void SetUp() override {
        ProgramTest::SetUp();
        ::Setup();
        Show_data();
    }

    // Each code is a separate call, so an extended key is sent as two: 0, then its scan code. The
    // second code acts like the character of the same number, so 59 is both F1 and ';'.
    static void press(std::initializer_list<int> codes) {
        for (int code : codes) {
            a = static_cast<std::int16_t>(code);
            key_commands();
        }
    }

    // Gives a reference to the page; tests that need an earlier screen copy it into a Page before
    // pressing more keys.
    static const platform::Page& shown() { return device().visual(); }
};

struct ViewCase {
    const char* keys_pressed;
    std::vector<int> codes;
    int start_mag, start_column, start_row;
    int end_mag, end_column, end_row;
    // Number of codes that draw a new frame, not the number of codes sent.
    int redraws;
};

TEST_F(Keys, ViewOperationsKeepTheirBoundsAndWrap) {
    // The lower limit applies after the 16-bit wrap. Row 5 less 7 is -2 and becomes 1, but -32768
    // less 1 wraps to 32767 and passes. In the Alt row the 0 codes change nothing, 45 lowers the
    // magnification to 2, 46 resets the view and 50 takes row 55 to 54.
    const ViewCase cases[] = {
        {"+", {43}, 1, 300, 55, 2, 300, 55, 1},
        {"- at 1 still redraws", {45}, 1, 300, 55, 1, 300, 55, 1},
        {"+ from 32767 wraps", {43}, 32767, 300, 55, -32768, 300, 55, 1},
        {"- from -32768 wraps to 32767", {45}, -32768, 300, 55, 32767, 300, 55, 1},
        {"- from a negative magnification", {45}, -5, 300, 55, 1, 300, 55, 1},
        {"2 stops at row 1", {50}, 7, 300, 5, 7, 300, 1, 1},
        {"8 has no limit and wraps", {56}, 3, 300, 32766, 3, 300, -32767, 1},
        {"4 stops at column 1, 6 then adds mag", {52, 54}, 5, 1, 55, 5, 6, 55, 2},
        {"6 at magnification 4 moves 4", {54}, 4, 300, 55, 4, 304, 55, 1},
        {"2 from -32768 wraps past the limit", {50}, 1, 300, -32768, 1, 300, 32767, 1},
        {". returns home", {46}, 77, -4000, 9000, 1, 300, 55, 1},
        {"Alt+X, Alt+C, Alt+M", {0, 45, 0, 46, 0, 50}, 3, 300, 55, 1, 300, 54, 3},
        {"cursor keys and = do nothing", {0, 72, 0, 75, 0, 77, 0, 80, 61, 0, 61}, 2, 300, 55, 2, 300, 55, 0},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.keys_pressed);
        mag = static_cast<std::int16_t>(c.start_mag);
        column = static_cast<std::int16_t>(c.start_column);
        row = static_cast<std::int16_t>(c.start_row);
        const int start_page = apage;
        // Setting the globals above draws nothing, so this is still the previous case's last
        // frame. A case without redraws must be compared with it, not with a picture at the new
        // anchor.
        const platform::Page before = shown();
        for (int code : c.codes)
            press({code});
        EXPECT_EQ(mag, c.end_mag);
        EXPECT_EQ(column, c.end_column);
        EXPECT_EQ(row, c.end_row);
        EXPECT_EQ(apage, vpage);
        // Frames alternate between two pages, so an even number of redraws ends on the starting
        // page and an odd number on the other.
        EXPECT_EQ(apage, (start_page + c.redraws) % 2) << "one frame per view operation";
        EXPECT_EQ(device().visual_page(), vpage);
        if (c.redraws == 0)
            EXPECT_TRUE(same_pixels(shown(), before)) << "no redraw";
        else
            EXPECT_TRUE(same_pixels(shown(), expected_picture(column, row, mag)))
                << "redrawn from the anchor";
    }
}

TEST_F(Keys, MessageAtMagnificationTenOnly) {
    for (int m : {9, 10, 11}) {
        SCOPED_TRACE(m);
        // Starts one below m so that a single + reaches it; 9 and 11 show that the message belongs
        // to exactly 10.
        mag = static_cast<std::int16_t>(m - 1);
        press({43});
        platform::Page expected = expected_picture(300, 55, m);
        if (m == 10) platform::draw_text(expected, viewport, 100, 100, "Pretty large ain't it?", 15);
        EXPECT_TRUE(same_pixels(shown(), expected));
    }
}

TEST_F(Keys, NinePlusSignsFromHomeShowTheMessage) {
    for (int n = 0; n < 9; ++n)
        press({43});
    platform::Page expected = expected_picture(300, 55, 10);
    platform::draw_text(expected, viewport, 100, 100, "Pretty large ain't it?", 15);
    EXPECT_TRUE(same_pixels(shown(), expected));
}

TEST_F(Keys, StartUpLeavesTheBoxAloneOnPageOne) {
    EXPECT_EQ(apage, 0);
    EXPECT_EQ(vpage, 0);
    EXPECT_TRUE(same_pixels(page(1), expected_box_over(platform::Page{})));
    EXPECT_TRUE(same_pixels(page(0), expected_picture(300, 55, 1)));
    EXPECT_TRUE(right_margin_black(page(0)));
    EXPECT_TRUE(right_margin_black(page(1)));
}

// The text stays inside the frame with a row or column of the fill between any letter and it.
TEST_F(Keys, NoLetterOfTheBoxTouchesItsFrame) {
    // Page 1 has no picture under the box at start-up, so every pixel of colour 15 here is part of
    // a letter.
    const platform::Page& p = page(1);
    int lit = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            if (p.get(x, y) != 15) continue;
            ++lit;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    EXPECT_NE(p.get(x + dx, y + dy), 14) << "letter pixel (" << x << ", " << y << ")";
        }
    // Without a lit pixel the loop above would check nothing and still pass.
    EXPECT_GT(lit, 0);
}

TEST_F(Keys, F1ShowsTheBoxAndAnyOtherKeyTakesItOff) {
    const platform::Page picture = shown();
    press({0});
    EXPECT_EQ(help_on, 0);
    press({59});
    EXPECT_EQ(help_on, 1);
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(picture)));
    // With the box up, the leading 0 takes it off and 59 pastes it again, so the screen ends the
    // same.
    press({0, 59});
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(picture))) << "F1 again keeps the box up";
    press({'a'});
    EXPECT_EQ(help_on, 0);
    EXPECT_TRUE(same_pixels(shown(), picture)) << "the patch restored exactly";
    press({'a'});
    EXPECT_TRUE(same_pixels(shown(), picture));
}

TEST_F(Keys, EveryKeyWithoutACommandTakesTheBoxOff) {
    const platform::Page picture = shown();
    // Leaves out the view codes 43, 45, 46, 50, 52, 54 and 56, the page codes 60 and 62, and 59
    // itself, but includes their neighbours.
    for (int code : {0, 3, 8, 13, 27, 44, 47, 48, 49, 51, 53, 55, 57, 58, 61, 63, 72, 97, 255}) {
        SCOPED_TRACE(code);
        press({59, code});
        EXPECT_EQ(help_on, 0);
        EXPECT_TRUE(same_pixels(shown(), picture));
    }
}

TEST_F(Keys, SemicolonTwiceStillLeavesAPatchOfThePicture) {
    const platform::Page picture = shown();
    // The second code arrives with the box up. Were the patch saved again from that screen, 'x'
    // would paste the box back instead of the picture.
    press({';', ';'});
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(picture)));
    press({'x'});
    EXPECT_TRUE(same_pixels(shown(), picture));
}

TEST_F(Keys, ARedrawEndsTheHelpBox) {
    press({0, 59, 43});
    EXPECT_EQ(help_on, 0);
    const platform::Page zoomed = expected_picture(300, 55, 2);
    EXPECT_TRUE(same_pixels(shown(), zoomed));
    press({'q'});
    EXPECT_TRUE(same_pixels(shown(), zoomed)) << "no patch of the earlier view pasted over the new one";
}

TEST_F(Keys, PageKeysChangeOnlyThePageOnScreen) {
    const platform::Page picture = shown();
    press({0, 62});
    EXPECT_EQ(device().visual_page(), 1);
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(platform::Page{}))) << "F4: the box alone";
    // The page keys switch the device's visible page but leave both globals alone, so the next
    // frame still follows from page 0.
    EXPECT_EQ(apage, 0);
    EXPECT_EQ(vpage, 0);

    // F1 now pastes the box on page 0, out of sight; F2's first code takes it off again.
    press({0, 59});
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(platform::Page{})));
    EXPECT_TRUE(same_pixels(page(0), expected_box_over(picture)));
    press({0, 60});
    EXPECT_EQ(device().visual_page(), 0);
    EXPECT_TRUE(same_pixels(shown(), picture));

    // With the box pasted out of sight, < shows the picture with the box on it.
    press({62, 59, 60});
    // Here 60 comes without a leading 0, unlike F2, so nothing takes the box off before page 0 is
    // shown.
    EXPECT_TRUE(same_pixels(shown(), expected_box_over(picture)));

    // > then +: the next frame is drawn on page 1 while it is on screen, and shown.
    press({'z', 62, 43});
    EXPECT_EQ(apage, 1);
    EXPECT_EQ(vpage, 1);
    EXPECT_EQ(device().visual_page(), 1);
    EXPECT_TRUE(same_pixels(shown(), expected_picture(300, 55, 2)));
}

TEST_F(Keys, EscTakesTheBoxOffBeforeTheLoopEnds) {
    const platform::Page picture = shown();
    // No main loop runs here; 27 is checked only for what key_commands() does to the box.
    press({0, 59, 27});
    EXPECT_EQ(help_on, 0);
    EXPECT_TRUE(same_pixels(shown(), picture));
}

} // namespace
