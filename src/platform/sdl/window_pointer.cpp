// SPDX-License-Identifier: GPL-2.0-or-later
#include "sdl/window_pointer.h"

#include <algorithm>
#include <cmath>

#include "present/scaling.h"

namespace platform {

namespace {

// The page point under window point (x, y): SDL gives points, which on a screen of more dots
// per inch are more than one of the picture's pixels.
PagePoint in_page(SDL_Window* window, int x, int y) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    int pixels_across = width;
    int pixels_down = height;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pixels_across, &pixels_down);
#endif
    if (width <= 0 || height <= 0) return {};
    return page_point((x + 0.5) * pixels_across / width, (y + 0.5) * pixels_down / height, pixels_across,
                      pixels_down);
}

// The fingers' mean distance from their centre on a touch device, in its own units.
double finger_spread(SDL_TouchID touch) {
    const int count = SDL_GetNumTouchFingers(touch);
    if (count < 2) return 0;
    double centre_x = 0;
    double centre_y = 0;
    for (int n = 0; n < count; ++n)
        if (const SDL_Finger* finger = SDL_GetTouchFinger(touch, n)) {
            centre_x += finger->x;
            centre_y += finger->y;
        }
    centre_x /= count;
    centre_y /= count;
    double spread = 0;
    for (int n = 0; n < count; ++n)
        if (const SDL_Finger* finger = SDL_GetTouchFinger(touch, n))
            spread += std::hypot(finger->x - centre_x, finger->y - centre_y);
    return spread / count;
}

// Wheel notches away from the user: SDL flips them where the system scrolls "naturally".
double wheel_notches(const SDL_MouseWheelEvent& wheel) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    const double notches = wheel.preciseY;
#else
    const double notches = wheel.y;
#endif
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
}

} // namespace

PagePoint page_point(double x, double y, int width, int height) {
    const Placement picture = letterbox(width, height);
    if (picture.width <= 0 || picture.height <= 0) return {};
    const double across = (x - picture.x) * kPageWidth / picture.width;
    const double down = (y - picture.y) * kPageHeight / picture.height;
    return {std::clamp(across, 0.0, static_cast<double>(kPageWidth)),
            std::clamp(down, 0.0, static_cast<double>(kPageHeight))};
}

WindowPointer::~WindowPointer() {
    if (arrow_ != nullptr) SDL_FreeCursor(arrow_);
    if (grab_ != nullptr) SDL_FreeCursor(grab_);
}

void WindowPointer::handle(SDL_Window* window, const SDL_Event& event, const Page& shown,
                           std::vector<std::uint8_t>& out) {
    // The window may be made while the title is still shown: gestures start with the pictures.
    if (!started_) return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        {
            held_ = true;
            const PagePoint at = in_page(window, event.button.x, event.button.y);
            // The time SDL took the press in, not the time it is handled: a redraw between the two
            // clicks of a double click does not part them.
            gestures_.press(at.x, at.y, event.button.timestamp, shown, out);
        }
        break;
    case SDL_MOUSEMOTION:
        if (held_) {
            const PagePoint at = in_page(window, event.motion.x, event.motion.y);
            gestures_.move(at.x, at.y, out);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !held_) break;
        {
            const PagePoint at = in_page(window, event.button.x, event.button.y);
            gestures_.move(at.x, at.y, out);
            gestures_.release();
            held_ = false;
        }
        break;
    case SDL_MOUSEWHEEL: gestures_.wheel(wheel_notches(event.wheel), out); break;
    // SDL moves the mouse with a touch screen's first finger: a second one makes the drag a pinch.
    case SDL_FINGERDOWN:
        if (held_ && SDL_GetNumTouchFingers(event.tfinger.touchId) >= 2) {
            held_ = false;
            gestures_.cancel();
        }
        break;
    case SDL_MULTIGESTURE: {
        const double now = finger_spread(event.mgesture.touchId);
        const double before = now - event.mgesture.dDist;
        if (now > 0 && before > 0) gestures_.pinch(now / before, out);
        break;
    }
    // The focus or the pointer gone: a press under way is given up, as its release may never come
    // here. A drag already let go still goes on to where it was left.
    case SDL_WINDOWEVENT:
        if ((event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             event.window.event == SDL_WINDOWEVENT_LEAVE) &&
            held_) {
            held_ = false;
            gestures_.cancel();
        }
        break;
    default: break;
    }
    show_cursor();
}

void WindowPointer::picture_shown(const Page& shown) {
    started_ = true;
    gestures_.picture_shown(shown, due_);
    show_cursor();
}

bool WindowPointer::take_due(std::vector<std::uint8_t>& out) {
    if (due_.empty()) return false;
    out.insert(out.end(), due_.begin(), due_.end());
    due_.clear();
    return true;
}

void WindowPointer::show_cursor() {
    if (!started_) return;
    const bool grab = gestures_.dragging();
    SDL_Cursor*& shape = grab ? grab_ : arrow_;
    if (shape == nullptr)
        shape = SDL_CreateSystemCursor(grab ? SDL_SYSTEM_CURSOR_SIZEALL : SDL_SYSTEM_CURSOR_ARROW);
    if (shape == nullptr || shape == shown_) return;
    SDL_SetCursor(shape);
    shown_ = shape;
}

} // namespace platform
