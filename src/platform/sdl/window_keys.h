// SPDX-License-Identifier: GPL-2.0-or-later
// The window's keyboard events handed to the keyboard model. A key is known by its position (SDL's
// scancode); characters come from text input, so the user's layout applies.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "input/key_position.h"
#include "input/keyboard.h"

namespace platform {

// The position of the key SDL names by this scancode, or none.
KeyPosition position_of(SDL_Scancode scancode);

// The press SDL reports, its text to come in a text event of its own.
KeyPress press_of(const SDL_KeyboardEvent& key);

class WindowKeys {
  public:
    // A window key, or else the key's codes appended to `out`.
    WindowKey key_down(const SDL_KeyboardEvent& key, std::vector<std::uint8_t>& out);
    void text_input(const char* utf8, std::vector<std::uint8_t>& out);

  private:
    // Set when a key-down already gave this key's codes, so the text event SDL sends for the same
    // key press must not add its character as well.
    bool swallow_text_ = false;
};

} // namespace platform
