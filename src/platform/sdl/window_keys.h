// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the window's keyboard events into the key codes of the original keyboard. Characters
// come from text input (so the user's layout applies); keys without a character, Ctrl and Alt
// combinations come from key-down events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

class WindowKeys {
  public:
    void key_down(const SDL_Keysym& key, std::vector<std::uint8_t>& out);
    void text_input(const char* utf8, std::vector<std::uint8_t>& out);

  private:
    // Set when a key-down already gave this key's codes, so the text event SDL sends for the
    // same key press must not add its character as well.
    bool swallow_text_ = false;
};

} // namespace platform
