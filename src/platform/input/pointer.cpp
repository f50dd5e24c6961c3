// SPDX-License-Identifier: GPL-2.0-or-later
// Choices where a pointer and the program's keys do not match one for one:
// - A drag sends one pan key at a time until a picture has shown how far a key moves it; then as
//   many as the pointer's travel takes, but no more between two pictures than move it a quarter
//   of the page, and along one axis, so that the next picture still shows how far they went.
// - Keys whose move a picture does not show as a whole number of steps (down and left stop at 1;
//   at a large magnification one key moves the picture further than can be seen) teach nothing,
//   and the drag sends no more that way until the pointer turns back.
// - Each drag learns the step anew: keys typed meanwhile may have changed the magnification.
#include "pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "picture_shift.h"

namespace platform {

namespace {

struct GestureKey {
    Gesture gesture;
    KeyPosition position;
    const char* text;
};

// The keys each gesture presses: the keypad's + and − zoom; 6 moves the picture right, 4 left,
// 8 down and 2 up; `.` goes home.
constexpr GestureKey kGestureKeys[] = {
    {Gesture::zoom_in, KeyPosition::keypad_add, "+"}, {Gesture::zoom_out, KeyPosition::keypad_subtract, "-"},
    {Gesture::pan_right, KeyPosition::digit6, "6"},   {Gesture::pan_left, KeyPosition::digit4, "4"},
    {Gesture::pan_down, KeyPosition::digit8, "8"},    {Gesture::pan_up, KeyPosition::digit2, "2"},
    {Gesture::home, KeyPosition::period, "."}};

// Each axis: the key that moves the picture forward (right, down) and back.
constexpr Gesture kForward[2] = {Gesture::pan_right, Gesture::pan_down};
constexpr Gesture kBack[2] = {Gesture::pan_left, Gesture::pan_up};

// At most this many zoom keys for one call, so that a flung wheel cannot queue thousands of redraws.
constexpr int kMostKeys = 64;
constexpr int kLength[2] = {kPageWidth, kPageHeight};

} // namespace

KeyPress gesture_press(Gesture gesture) {
    KeyPress press;
    for (const GestureKey& row : kGestureKeys)
        if (row.gesture == gesture) {
            press.position = row.position;
            press.text = row.text;
        }
    return press;
}

void put_gesture_codes(Gesture gesture, std::vector<std::uint8_t>& out) {
    put_key_codes(gesture_press(gesture), out);
}

struct PointerGestures::Drag {
    // The picture the keys not yet seen started from.
    Page before;
    double press[2] = {0, 0};
    // Where the pointer is, and where the point it took hold of is on the picture as the keys
    // sent so far leave it.
    double pointer[2] = {0, 0};
    double placed[2] = {0, 0};
    // Pan keys sent since the last picture, forward positive.
    int sent[2] = {0, 0};
    // Page pixels one pan key moves the picture, across and down, once a picture has shown it.
    int step[2] = {1, 1};
    bool learned[2] = {false, false};
    // The way (1 forward, -1 back) in which keys moved the picture by no step a picture showed.
    int blocked[2] = {0, 0};
    bool moving = false;
    bool lifted = false;
};

PointerGestures::PointerGestures() = default;
PointerGestures::~PointerGestures() = default;

void PointerGestures::press(double x, double y, std::uint64_t time_ms, const Page& shown,
                            std::vector<std::uint8_t>& out) {
    const bool twice = clicked_ && time_ms - click_ms_ <= kDoubleClickMs &&
                       std::hypot(x - click_x_, y - click_y_) <= kDoubleClickPixels;
    if (twice) {
        clicked_ = false;
        drag_.reset();
        put_gesture_codes(Gesture::home, out);
        return;
    }
    clicked_ = true;
    click_ms_ = time_ms;
    click_x_ = x;
    click_y_ = y;
    // A press while an earlier drag still catches up goes on with it: what that one learned, and
    // the travel the picture has still to make.
    double behind[2] = {0, 0};
    if (drag_ && drag_->moving) {
        drag_->lifted = false;
        drag_->moving = false;
        for (int axis = 0; axis < 2; ++axis)
            behind[axis] = drag_->pointer[axis] - drag_->placed[axis];
    } else {
        drag_ = std::make_unique<Drag>();
        drag_->before = shown;
    }
    const double point[2] = {x, y};
    for (int axis = 0; axis < 2; ++axis) {
        drag_->press[axis] = drag_->pointer[axis] = point[axis];
        drag_->placed[axis] = point[axis] - behind[axis];
    }
}

void PointerGestures::move(double x, double y, std::vector<std::uint8_t>& out) {
    if (!drag_ || drag_->lifted) return;
    Drag& drag = *drag_;
    drag.pointer[0] = x;
    drag.pointer[1] = y;
    if (!drag.moving) {
        if (std::hypot(x - drag.press[0], y - drag.press[1]) < kDragStartPixels) return;
        drag.moving = true;
        clicked_ = false;
    }
    drag_to(out);
}

void PointerGestures::release() {
    if (!drag_) return;
    if (drag_->moving && !settled())
        drag_->lifted = true;
    else
        drag_.reset();
}

void PointerGestures::wheel(double notches, std::vector<std::uint8_t>& out) {
    wheel_ += notches;
    for (int n = 0; n < kMostKeys && std::fabs(wheel_) >= 1; ++n) {
        const bool in = wheel_ > 0;
        put_gesture_codes(in ? Gesture::zoom_in : Gesture::zoom_out, out);
        wheel_ += in ? -1 : 1;
    }
    wheel_ = std::fmod(wheel_, 1.0);
}

void PointerGestures::pinch(double ratio, std::vector<std::uint8_t>& out) {
    if (!(ratio > 0) || !std::isfinite(ratio)) return;
    spread_ *= ratio;
    for (int n = 0; n < kMostKeys && (spread_ >= kPinchStep || spread_ <= 1 / kPinchStep); ++n) {
        const bool in = spread_ > 1;
        put_gesture_codes(in ? Gesture::zoom_in : Gesture::zoom_out, out);
        spread_ = in ? spread_ / kPinchStep : spread_ * kPinchStep;
    }
    spread_ = std::clamp(spread_, 1 / kPinchStep, kPinchStep);
}

void PointerGestures::picture_shown(const Page& page, std::vector<std::uint8_t>& out) {
    if (!drag_) return;
    Drag& drag = *drag_;
    for (int axis = 0; axis < 2; ++axis) {
        const int keys = drag.sent[axis];
        if (keys == 0) continue;
        drag.sent[axis] = 0;
        const int moved = picture_shift(drag.before, page, axis == 0, keys);
        if (moved == 0) {
            drag.blocked[axis] = keys > 0 ? 1 : -1;
            drag.placed[axis] = drag.pointer[axis];
            continue;
        }
        // The picture is where the keys took it, not where they were thought to.
        drag.placed[axis] += moved - keys * drag.step[axis];
        drag.step[axis] = moved / keys;
        drag.learned[axis] = true;
    }
    drag.before = page;
    if (drag.moving) drag_to(out);
    if (drag.lifted && settled()) drag_.reset();
}

bool PointerGestures::dragging() const {
    return drag_ && drag_->moving;
}

bool PointerGestures::settled() const {
    return !drag_ || (drag_->sent[0] == 0 && drag_->sent[1] == 0);
}

void PointerGestures::cancel() {
    drag_.reset();
    clicked_ = false;
}

// Pan keys until the picture is within a key's move of the pointer; one key at a time while the
// axis's step is not yet known. The keys between two pictures go along one axis, the one with
// more steps to go, so that the picture shows each axis's move with the other unmoved.
void PointerGestures::drag_to(std::vector<std::uint8_t>& out) {
    Drag& drag = *drag_;
    const auto steps_to_go = [&drag](int axis) {
        return std::fabs(drag.pointer[axis] - drag.placed[axis]) / drag.step[axis];
    };
    const int first = steps_to_go(0) >= steps_to_go(1) ? 0 : 1;
    for (const int axis : {first, 1 - first}) {
        if (drag.sent[1 - axis] != 0) continue;
        const int step = drag.step[axis];
        const int most = drag.learned[axis] ? std::max(1, kLength[axis] / 4 / step) : 1;
        while (std::abs(drag.sent[axis]) < most) {
            const double ahead = drag.pointer[axis] - drag.placed[axis];
            const int way = ahead >= step ? 1 : -ahead >= step ? -1 : 0;
            if (way == 0 || way == drag.blocked[axis]) break;
            drag.blocked[axis] = 0;
            put_gesture_codes(way > 0 ? kForward[axis] : kBack[axis], out);
            drag.placed[axis] += way * step;
            drag.sent[axis] += way;
        }
        if (drag.sent[axis] != 0) break;
    }
}

} // namespace platform
