// SPDX-License-Identifier: GPL-2.0-or-later
// Window pixels to page points: through the picture's 4:3 place, the black bars taken to its edges.
#include "sdl/window_pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct PointCase {
    double x, y;
    int width, height;
    double page_x, page_y;
};

TEST(WindowPointer, PagePointsThroughThePicturesPlaceAndTheBarsToItsEdges) {
    const PointCase cases[] = {
        // 640 x 480: one window column a page column, 480 rows for 350.
        {0, 0, 640, 480, 0, 0},
        {320, 240, 640, 480, 320, 175},
        {640, 480, 640, 480, 640, 350},
        // 1000 x 600: the picture is 800 x 600 from x = 100; the bars either side.
        {100, 300, 1000, 600, 0, 175},
        {500, 300, 1000, 600, 320, 175},
        {50, 60, 1000, 600, 0, 35},
        {990, 600, 1000, 600, 640, 350},
        // 700 x 900: 700 x 525 from y = 187; the bars above and below.
        {350, 10, 700, 900, 320, 0},
        {350, 187 + 262.5, 700, 900, 320, 175},
        {0, 899, 700, 900, 0, 350},
        // No window at all.
        {5, 5, 0, 0, 0, 0},
    };
    for (const PointCase& c : cases) {
        const platform::PagePoint at = platform::page_point(c.x, c.y, c.width, c.height);
        EXPECT_DOUBLE_EQ(at.x, c.page_x) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(at.y, c.page_y) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
    }
}

} // namespace

namespace {

using Codes = std::vector<std::uint8_t>;

// Events as SDL gives them, on a window of SDL's dummy driver: 640 x 480, so page x is window x.
class WindowPointerEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        pointer.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    Codes button(Uint32 type, int x, Uint32 ms) {
        SDL_Event event{};
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = 100;
        event.button.timestamp = ms;
        return handle(event);
    }
    Codes motion(int x) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = 100;
        return handle(event);
    }
    Codes wheel(float notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event event{};
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.preciseY = notches;
        event.wheel.direction = direction;
        return handle(event);
    }
    Codes window_event(Uint8 what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return handle(event);
    }
    // A few upright lines, `offset` pixels right of where they start.
    void draw(int offset) {
        page = platform::Page{};
        for (const int x : {100, 137, 251, 260, 402})
            for (int y = 50; y < 200; ++y)
                page.set(x + offset, y, 15);
    }
    Codes handle(const SDL_Event& event) {
        Codes codes;
        pointer->handle(window, event, page, codes);
        return codes;
    }
    Codes shown() {
        pointer->picture_shown(page);
        Codes codes;
        pointer->take_due(codes);
        return codes;
    }

    SDL_Window* window = nullptr;
    platform::Page page;
    std::unique_ptr<platform::WindowPointer> pointer = std::make_unique<platform::WindowPointer>();
};

const Codes kNone;
const Codes kPanLeft{'4'};
const Codes kZoomIn{'+'};
const Codes kZoomOut{'-'};
const Codes kHome{'.'};

TEST_F(WindowPointerEvents, NothingBeforeTheFirstPicture) {
    EXPECT_EQ(wheel(1), kNone);
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, 400, 1000), kNone);
    EXPECT_EQ(motion(390), kNone);
    EXPECT_EQ(button(SDL_MOUSEBUTTONUP, 390, 1100), kNone);
    EXPECT_EQ(shown(), kNone);
    EXPECT_EQ(wheel(1), kZoomIn);
}

TEST_F(WindowPointerEvents, TheWheelAddsUpItsFractionsAndIsTurnedBackWhereFlipped) {
    shown();
    EXPECT_EQ(wheel(0.5f), kNone);
    EXPECT_EQ(wheel(0.5f), kZoomIn);
    EXPECT_EQ(wheel(-1), kZoomOut);
    EXPECT_EQ(wheel(1, SDL_MOUSEWHEEL_FLIPPED), kZoomOut);
}

TEST_F(WindowPointerEvents, TwoPressesAreADoubleClickByTheTimesSdlTookThemIn) {
    shown();
    button(SDL_MOUSEBUTTONDOWN, 300, 1000);
    button(SDL_MOUSEBUTTONUP, 300, 1050);
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, 300, 1400), kHome);
    button(SDL_MOUSEBUTTONUP, 300, 1450);
    button(SDL_MOUSEBUTTONDOWN, 300, 3000);
    button(SDL_MOUSEBUTTONUP, 300, 3050);
    EXPECT_EQ(button(SDL_MOUSEBUTTONDOWN, 300, 3000 + platform::kDoubleClickMs + 1), kNone);
}

// The focus or the pointer gone while the button is held gives the drag up: the keys its first
// picture would call for never come. Once the button is up, the drag still catches up.
TEST_F(WindowPointerEvents, LosingTheFocusOrThePointerGivesUpADragStillHeld) {
    struct Case {
        const char* name;
        Uint8 event;
        bool released_first;
        std::size_t keys_due;
    };
    const Case cases[] = {
        {"nothing lost", SDL_WINDOWEVENT_SHOWN, false, 9},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, false, 0},
        {"pointer gone", SDL_WINDOWEVENT_LEAVE, false, 0},
        {"focus lost after the release", SDL_WINDOWEVENT_FOCUS_LOST, true, 9},
        {"pointer gone after the release", SDL_WINDOWEVENT_LEAVE, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer = std::make_unique<platform::WindowPointer>();
        draw(0);
        shown();
        button(SDL_MOUSEBUTTONDOWN, 400, 1000);
        EXPECT_EQ(motion(390), kPanLeft) << "a drag's first key";
        if (c.released_first) button(SDL_MOUSEBUTTONUP, 390, 1100);
        window_event(c.event);
        // The program took the key: the picture is a pixel further left.
        draw(-1);
        const Codes due = shown();
        EXPECT_EQ(due, Codes(c.keys_due, '4'));
    }
}

} // namespace
