// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse, the wheel and a touch screen's fingers in the window, handed to the pointer's
// gestures (input/pointer.h): the wheel zooms, a drag with the left button pans, a double click
// goes home, a pinch zooms.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "graphics/page.h"
#include "input/pointer.h"

namespace platform {

struct PagePoint {
    double x = 0;
    double y = 0;
};

// The page point at (x, y) in an output of width x height pixels (pixel n spans n to n + 1), where
// the scaling plan places the picture; a point on the black bars is taken to the picture's
// nearest edge.
PagePoint page_point(double x, double y, int width, int height);

class WindowPointer {
  public:
    WindowPointer() = default;
    // Frees the pointer shapes: before SDL's video ends.
    ~WindowPointer();
    WindowPointer(const WindowPointer&) = delete;
    WindowPointer& operator=(const WindowPointer&) = delete;

    // Takes an event if it is the pointer's, on the picture `shown`; the codes of the keys it
    // stands for are appended to `out`. Nothing is taken before the first picture has been shown.
    void handle(SDL_Window* window, const SDL_Event& event, const Page& shown,
                std::vector<std::uint8_t>& out);
    // The program is about to wait with the picture `shown` on screen: the keys a drag needs now
    // are kept for the wait, which must then not sleep.
    void picture_shown(const Page& shown);
    // Appends the kept keys; returns whether there were any.
    bool take_due(std::vector<std::uint8_t>& out);

  private:
    void show_cursor();

    PointerGestures gestures_;
    std::vector<std::uint8_t> due_;
    bool started_ = false;
    // Whether the left button (or a finger) is down on the window.
    bool held_ = false;
    // The arrow, and the shape that says a drag is under way: each made once, when first needed.
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* grab_ = nullptr;
    SDL_Cursor* shown_ = nullptr;
};

} // namespace platform
