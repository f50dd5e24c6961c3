// SPDX-License-Identifier: GPL-2.0-or-later
// The thread that writes frames to the terminal. The program hands it the visual page and goes on;
// a frame it could not write yet is replaced by the newest, so a slow link never builds a backlog.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "detect.h"
#include "encoders.h"
#include "fit.h"
#include "graphics/page.h"
#include "terminal_io.h"
#include "thread.h"
#include "waiter.h"

namespace platform {

// The terminal's size as `now` tells it, with the cell's pixels: ZIZE_CELL's where `answers` hold
// them, else from `now`, else from the answers. Sizes no real terminal has are not believed.
TerminalSize terminal_size(const ConsoleSize& now, const TerminalAnswers& answers);
// The same for the terminal's size now.
TerminalSize measure_terminal(const TerminalAnswers& answers);

class FrameWriter {
  public:
    // `whole` is sent before each frame drawn whole (as the palette the picture's colours need).
    FrameWriter(std::unique_ptr<Encoder> encoder, const TerminalAnswers& answers, std::string whole = "");

    // Starts the thread; `self` keeps the writer alive while it runs. False, with the reason, when
    // the writer cannot be woken or its thread cannot start.
    static bool start(const std::shared_ptr<FrameWriter>& self, std::string& reason);
    // The page to show next, replacing one not yet written. From the program's thread.
    void hand(const Page& page);
    // The terminal changed size or came back: the next frame is drawn whole. Safe at any moment,
    // from the console's callbacks too.
    void redraw_whole();
    // Where the frames written since the last whole one lie (no picture before the first). From
    // any thread.
    FitPlace fit_shown();
    // Ends the thread once its frame is written, waiting for that up to timeout_ms. Returns whether
    // it ended.
    bool stop(int timeout_ms);

  private:
    void run();
    void compose(bool whole);

    const TerminalAnswers answers_;
    const std::string whole_prefix_;
    Waiter waiter_;
    std::atomic<bool> whole_{true};

    std::mutex lock_;
    std::condition_variable ended_;
    Page pending_;
    bool has_pending_ = false;
    bool stopping_ = false;
    bool ended_flag_ = false;
    FitPlace fit_shown_;
    Thread thread_;

    // The writer thread's own.
    Page last_;
    std::unique_ptr<Encoder> encoder_;
    Fit fit_;
    FitSurface surface_;
    std::string bytes_;
};

} // namespace platform
