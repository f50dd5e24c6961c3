// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes a terminal sends, turned into key codes on the queue: what every system's reader of a
// terminal, or of a pipe, does with what it reads. The terminal's answers go to the screen that
// asked, and its mouse reports, stamped with the time they were read, to the screen that switched
// them on (terminal_mouse.h); they are never keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "key_queue.h"
#include "terminal_keys.h"

namespace platform {

// Set while the terminal's meta is known to send ESC before a key (a screen set it so). Until
// then, and inside a multiplexer, which passes that setting on to no terminal, an 8-bit letter is
// taken as Alt with the letter, as xterm sends it by default. Safe from any thread.
void terminal_meta_sends_escape(bool on);

class TerminalInput {
  public:
    // `redraw_key`, when given, is called whenever Ctrl+L comes, with which a user asks for the
    // screen drawn whole again; when it returns true a screen took the key as its own, and the
    // program gets no code for it (as for the window's own keys). The escape time-out is
    // ESCDELAY's, as for curses programs.
    explicit TerminalInput(KeyQueue& queue, bool (*redraw_key)() = nullptr);

    // Waits while the queue holds so many codes that reading on would only cost memory.
    void wait_for_room();
    // How long the reader waits for more bytes: for ever, or while an ESC may begin a sequence,
    // the escape time-out, after which it calls timed_out().
    int wait_ms() const;

    void take(const std::uint8_t* bytes, std::size_t count);
    void timed_out();
    // The input has ended: what is held is completed and the queue told.
    void ended();

  private:
    KeyQueue& queue_;
    bool (*redraw_key_)();
    int escape_timeout_ms_;
    TerminalDecoder decoder_;
    std::vector<std::uint8_t> codes_;
    std::vector<std::string> replies_;
    std::vector<MouseReport> mouse_;
};

} // namespace platform
