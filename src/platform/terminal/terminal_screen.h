// SPDX-License-Identifier: GPL-2.0-or-later
// The picture in the very terminal the program runs in: its alternate screen, the cursor hidden,
// the visual page drawn as sixel, kitty graphics or half-blocks, whichever the terminal answers to.
// Keys come from the terminal's reader, as at the title screen, and so do the mouse's reports where
// the terminal reports the mouse: its gestures become keys (input/pointer.h).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "detect.h"
#include "graphics/graphics_device.h"
#include "input/pointer.h"
#include "screen.h"
#include "wake_flag.h"

namespace platform {

class FrameWriter;

class TerminalScreen final : public Screen {
  public:
    // Asks the terminal what it can show (unless `forced` says), takes its alternate screen, or
    // returns nullptr with the reason when standard output is no terminal or one that can show
    // nothing (TERM=dumb).
    static std::unique_ptr<TerminalScreen> open(const GraphicsDevice& device,
                                                std::optional<EncodingRequest> forced, std::string& reason);
    // Gives the terminal back its normal screen and cursor, swallows answers still due, and says
    // on standard error which encoding was chosen and why when the terminal was to choose and the
    // picture was in characters only.
    ~TerminalScreen() override;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void refresh(bool now) override;
    void wait(int timeout_ms, std::vector<std::uint8_t>& codes) override;
    void wake() override;
    bool has_keyboard() const override { return false; }

  private:
    TerminalScreen(const GraphicsDevice& device, std::shared_ptr<FrameWriter> writer, std::string enter,
                   std::string back, std::string off, std::string said);
    void take_late_answers();
    void hand_frame(bool now);
    void take_mouse(std::vector<std::uint8_t>& codes);

    const GraphicsDevice& device_;
    std::shared_ptr<FrameWriter> writer_;
    std::string enter_; // takes the terminal for the picture
    std::string back_;  // gives it back, after `off_`
    std::string off_;   // takes the picture off (and the palette it set)
    std::string said_;  // the line on the encoding chosen, written when leaving
    TerminalEnvironment environment_;
    std::optional<EncodingRequest> forced_;
    bool answers_due_ = false; // the terminal's answers had not all come
    std::chrono::steady_clock::time_point answers_bound_{};
    std::uint64_t handed_generation_ = ~std::uint64_t{0};
    std::uint64_t last_handed_ms_ = 0;
    WakeFlag woken_;
    bool mouse_allowed_ = true; // ZIZE_MOUSE does not turn it off
    bool mouse_ = false;        // the terminal reports the mouse
    PointerGestures pointer_;
    std::vector<std::uint8_t> due_; // the pointer's codes for the next wait
};

} // namespace platform
