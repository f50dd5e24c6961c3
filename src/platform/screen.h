// SPDX-License-Identifier: GPL-2.0-or-later
// The one interface every screen implements: whatever shows the visual page while the program is
// in graphics mode (a window, or no screen at all for tests). A screen is opened by initgraph and
// closed, by destroying it, by closegraph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/graphics_device.h"

namespace platform {

class Screen {
  public:
    virtual ~Screen() = default;

    // Shows the visual page if it changed since it was last shown. Unless `now`, a frame is put
    // on screen at most once per display refresh, so a burst of redraws costs one frame.
    virtual void refresh(bool now) = 0;

    // Takes what happened on the screen, waiting up to timeout_ms (-1: for ever, 0: not at all)
    // for something when nothing has, or until woken. Codes of keys typed go to `codes`.
    virtual void wait(int timeout_ms, std::vector<std::uint8_t>& codes) = 0;

    // Makes a wait return soon, or the next one return at once; safe from any thread.
    virtual void wake() = 0;

    // Whether keys are typed into the screen itself, and not only into the terminal.
    virtual bool has_keyboard() const = 0;
};

// Opens the screen that shows `device`'s visual page, or returns nullptr with the reason.
// Which screen that is is decided here and nowhere else.
std::unique_ptr<Screen> open_screen(const GraphicsDevice& device, std::string& reason);

// Every value ZIZE_SCREEN takes, in the order they are listed.
std::vector<std::string> screen_names();
// The message for a ZIZE_SCREEN that names no screen.
std::string screen_choice_error(std::string_view value);

// Ends the process with status 2 and a line on standard error naming the screens when ZIZE_SCREEN
// names none. Called by the first console call, so that the program's first act is the check.
void check_screen_choice();

// Starts making the screen open_screen is to open, while the program still waits in text mode;
// open_screen then takes what was made, or what stopped it.
void prepare_screen(const GraphicsDevice& device);

} // namespace platform
