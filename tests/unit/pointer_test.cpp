// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer's gestures on the in-memory pages: each case of the table every screen's pointer test
// shares ends on the picture its keys give typed, and sends no code but theirs.
#include "input/pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "picture.h"
#include "program_fixture.h"
#include "zize.h"

namespace {

using Codes = std::vector<std::uint8_t>;

// One row of the gesture table: the keys of `setup` are taken first, then `gestures` (parted by
// ';') must end on the picture that `keys` give after the same setup.
struct GestureCase {
    std::string name, setup, gestures, keys;
};

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Blank lines and '#' lines are skipped, and a row is kept only with exactly four fields. A file
// that can't be opened gives no cases, which the test's ASSERT_FALSE catches.
std::vector<GestureCase> gesture_cases() {
    std::ifstream file(ZIZE_SOURCE_DIR "/tests/data/pointer_gestures.txt");
    std::vector<GestureCase> cases;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '|');)
            fields.push_back(trimmed(field));
        if (fields.size() == 4) cases.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return cases;
}

// "+*9 6" as codes.
Codes key_codes(const std::string& keys) {
    Codes codes;
    std::istringstream in(keys);
    for (std::string word; in >> word;) {
        // "6*40" is forty codes of '6'. A word without a count is one code, and only its first
        // character is used.
        const int count = word.size() > 2 && word[1] == '*' ? std::stoi(word.substr(2)) : 1;
        codes.insert(codes.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(word[0]));
    }
    return codes;
}

// SetUp may be called again within a test to return to the home view. It leaves `pointer`, `sent`
// and `now` as they are, so a test that needs those fresh must reset them itself.
class Pointer : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ::Setup();
        Show_data();
    }

    // The program takes every code, then waits: the pointer is shown the picture, and its keys
    // due then are taken in turn.
    void take(Codes codes) {
        // Ends once a shown picture makes no more keys due; with no codes on entry the picture
        // isn't shown at all.
        while (!codes.empty()) {
            for (const std::uint8_t code : codes) {
                sent.insert(code);
                a = static_cast<std::int16_t>(code);
                key_commands();
            }
            // Emptied before picture_shown fills it, so that codes already handled aren't taken
            // twice.
            codes.clear();
            pointer->picture_shown(device().visual(), codes);
        }
    }

    void drag(double x0, double y0, double x1, double y1) {
        Codes codes;
        pointer->press(x0, y0, now += 1000, device().visual(), codes);
        // Steps of about 4 pixels: 300 to 340 is ten moves. At least one, so a very short drag
        // still moves and the division below is never by zero.
        const int moves = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 4));
        for (int n = 1; n <= moves; ++n) {
            pointer->move(x0 + (x1 - x0) * n / moves, y0 + (y1 - y0) * n / moves, codes);
            take(std::move(codes));
            // A moved-from vector has no promised contents, so it is emptied before the next move
            // adds to it.
            codes.clear();
        }
        pointer->release();
        take(std::move(codes));
        EXPECT_TRUE(pointer->settled());
        EXPECT_FALSE(pointer->dragging());
    }

    // Each gesture's codes are taken before the next gesture starts, so that one meets the changed
    // picture. An unknown kind, a missing number or a blank piece between two ';' fails the test.
    void perform(const std::string& gestures) {
        std::istringstream in(gestures);
        for (std::string gesture; std::getline(in, gesture, ';');) {
            std::istringstream words(gesture);
            std::string kind;
            words >> kind;
            Codes codes;
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0, value = 0;
            char comma = 0;
            if (kind == "wheel" && words >> value) {
                pointer->wheel(value, codes);
            } else if (kind == "pinch" && words >> value) {
                pointer->pinch(value, codes);
            } else if (kind == "double" && words >> x0 >> comma >> y0) {
                // Both clicks see the same picture, 200 apart on the clock, where drags advance it
                // by 1000.
                for (int click = 0; click < 2; ++click) {
                    pointer->press(x0, y0, now += 200, device().visual(), codes);
                    pointer->release();
                }
            } else if (kind == "drag" && words >> x0 >> comma >> y0 >> x1 >> comma >> y1) {
                drag(x0, y0, x1, y1);
            } else {
                ADD_FAILURE() << "unreadable gesture: " << gesture;
            }
            take(std::move(codes));
        }
    }

    std::unique_ptr<platform::PointerGestures> pointer = std::make_unique<platform::PointerGestures>();
    std::set<std::uint8_t> sent;
    std::uint64_t now = 0;
};

TEST_F(Pointer, EveryCaseEndsOnThePictureOfItsKeys) {
    const std::vector<GestureCase> cases = gesture_cases();
    ASSERT_FALSE(cases.empty());
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pointer = std::make_unique<platform::PointerGestures>();
        take(key_codes(c.setup));
        // Setup codes went through take() too; only those the gestures send are checked against
        // the row's keys.
        sent.clear();
        perform(c.gestures);
        const platform::Page by_pointer = device().visual();
        const Codes keys = key_codes(c.keys);
        for (const std::uint8_t code : sent)
            EXPECT_NE(std::find(keys.begin(), keys.end(), code), keys.end()) << "sent code " << int{code};

        SetUp();
        // The blank keeps the last setup word and the first key apart. These codes skip take(), so
        // the pointer adds none of its own.
        for (const std::uint8_t code : key_codes(c.setup + " " + c.keys)) {
            a = static_cast<std::int16_t>(code);
            key_commands();
        }
        EXPECT_TRUE(same_pixels(by_pointer, device().visual()));
    }
}

// The same pointer serves both drags: the first 40 pixels match forty keys, but after nine '+' 100
// pixels match only ten.
TEST_F(Pointer, ADragAfterKeysChangedTheMagnificationLearnsTheNewStep) {
    drag(300, 100, 340, 100);
    take(key_codes("+*9"));
    drag(300, 100, 400, 100);
    const platform::Page by_pointer = device().visual();
    SetUp();
    take(key_codes("6*40 +*9 6*10"));
    EXPECT_TRUE(same_pixels(by_pointer, device().visual()));
}

// No code is taken and no picture shown between the drags, so the 40 pixels of each must add up to
// eighty keys.
TEST_F(Pointer, ASecondDragBeforeThePictureCaughtUpKeepsBothTravels) {
    Codes codes;
    for (int drag = 0; drag < 2; ++drag) {
        pointer->press(300, 100, now += 1000, device().visual(), codes);
        for (int x = 304; x <= 340; x += 4)
            pointer->move(x, 100, codes);
        pointer->release();
    }
    take(std::move(codes));
    EXPECT_TRUE(pointer->settled());
    const platform::Page by_pointer = device().visual();
    SetUp();
    take(key_codes("6*80"));
    EXPECT_TRUE(same_pixels(by_pointer, device().visual()));
}

TEST(PointerGestures, AFlungWheelQueuesBoundedKeysAndTwoSlowClicksAreNoDoubleClick) {
    platform::PointerGestures gestures;
    platform::PointerGestures* pointer = &gestures;
    platform::Page page;
    Codes codes;
    pointer->wheel(1e9, codes);
    EXPECT_LE(codes.size(), 64U);
    codes.clear();
    // Two turns of 0.4 make 0.8 together, still too little for a key.
    pointer->wheel(0.4, codes);
    pointer->wheel(0.4, codes);
    EXPECT_TRUE(codes.empty());
    pointer->press(10, 10, 0, page, codes);
    pointer->release();
    pointer->press(10, 10, platform::kDoubleClickMs + 1, page, codes);
    pointer->release();
    // Only 1 after the previous press, but 20 pixels to its right, so this is no double click
    // either.
    pointer->press(30, 10, platform::kDoubleClickMs + 2, page, codes);
    EXPECT_TRUE(codes.empty());
}

} // namespace
