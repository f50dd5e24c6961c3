// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer every screen shares (a mouse, a touchpad, fingers on the page). Each gesture
// becomes presses of keys the program already takes, through the keyboard model, so a view
// reached with the pointer is the view the same keys give, and the screens cannot differ:
// - the wheel away from the user zooms in (the keypad's +), towards the user out (−); a
//   touchpad's smooth scrolling adds up to notches;
// - a pinch zooms, one key for each step of the fingers' spread by kPinchStep;
// - a drag pans: the picture follows the pointer, one pan key each time the pointer has gone as
//   far as one key moves the picture at the current view, learned from the pictures shown;
// - a double click (or double tap) goes home (`.`).
// Points are in page pixels (0..640 across, 0..350 down), which each screen works out from its
// own scaling.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/page.h"
#include "keyboard.h"

namespace platform {

enum class Gesture : std::uint8_t { zoom_in, zoom_out, pan_right, pan_left, pan_down, pan_up, home };

// The key press a gesture stands for.
KeyPress gesture_press(Gesture gesture);

// Appends the codes of the gesture's key press.
void put_gesture_codes(Gesture gesture, std::vector<std::uint8_t>& out);

// Each step of a pinch's spread by this ratio is one zoom key.
inline constexpr double kPinchStep = 1.25;
// A press and a second one within this time and distance are a double click.
inline constexpr std::uint64_t kDoubleClickMs = 500;
inline constexpr double kDoubleClickPixels = 4;
// A press becomes a drag once it has moved this far (page pixels).
inline constexpr double kDragStartPixels = 3;

class PointerGestures {
  public:
    PointerGestures();
    ~PointerGestures();
    PointerGestures(const PointerGestures&) = delete;
    PointerGestures& operator=(const PointerGestures&) = delete;

    // The button (the left one) or a finger goes down at a point, at a time in milliseconds
    // from any fixed start, on the picture `shown` (the visual page: the program is waiting).
    // The second press of a double click goes home.
    void press(double x, double y, std::uint64_t time_ms, const Page& shown, std::vector<std::uint8_t>& out);
    // The pointer, held down, is now at a point.
    void move(double x, double y, std::vector<std::uint8_t>& out);
    // The button or finger is lifted. A drag still catches up with where the pointer left it.
    void release();
    // Wheel notches, away from the user positive; fractions (a touchpad) add up.
    void wheel(double notches, std::vector<std::uint8_t>& out);
    // A pinch: the fingers' spread now over their spread at the previous call (> 1 apart).
    void pinch(double ratio, std::vector<std::uint8_t>& out);
    // The visual page, each time the program is about to wait for a key with none left (every
    // key given has been taken), whether or not it changed: how far the drag's keys moved the
    // picture, and the keys that are due now.
    void picture_shown(const Page& page, std::vector<std::uint8_t>& out);

    // Whether a drag is under way (held, or catching up after the release): the window shows a
    // grabbing pointer.
    bool dragging() const;
    // Whether every pan key of a drag has been seen on a picture.
    bool settled() const;
    // Gives up a press or drag under way (the pointer left, the screen lost its focus).
    void cancel();

  private:
    struct Drag;
    void drag_to(std::vector<std::uint8_t>& out);

    // The press or drag under way.
    std::unique_ptr<Drag> drag_;
    // The last press, for a double click; a double click's second press counts as none.
    bool clicked_ = false;
    std::uint64_t click_ms_ = 0;
    double click_x_ = 0;
    double click_y_ = 0;
    // Wheel notches and pinch spread not yet a whole key.
    double wheel_ = 0;
    double spread_ = 1;
};

} // namespace platform
