// SPDX-License-Identifier: GPL-2.0-or-later
#include "frame_writer.h"

#include <chrono>

#include "console.h"
#include "control_sequences.h"

namespace platform {

TerminalSize terminal_size(const ConsoleSize& now, const TerminalAnswers& answers) {
    TerminalSize size;
    const bool has_cells = now.columns > 0 && now.rows > 0;
    if (has_cells) {
        size.columns = now.columns;
        size.rows = now.rows;
    }
    if (has_cells && now.width > 0 && now.height > 0) {
        size.cell_width = now.width / now.columns;
        size.cell_height = now.height / now.rows;
    } else if (answers.cell_width > 0 && answers.cell_height > 0) {
        size.cell_width = answers.cell_width;
        size.cell_height = answers.cell_height;
    } else if (answers.window_width > 0 && answers.window_height > 0) {
        size.cell_width = answers.window_width / size.columns;
        size.cell_height = answers.window_height / size.rows;
    }
    return size;
}

TerminalSize measure_terminal(const TerminalAnswers& answers) {
    return terminal_size(console_size(), answers);
}

FrameWriter::FrameWriter(std::unique_ptr<Encoder> encoder, const TerminalAnswers& answers)
    : answers_(answers), encoder_(std::move(encoder)) {}

void FrameWriter::start(const std::shared_ptr<FrameWriter>& self) {
    self->thread_ = std::thread([self] { self->run(); });
}

void FrameWriter::hand(const Page& page) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        pending_ = page;
        has_pending_ = true;
    }
    waiter_.wake();
}

void FrameWriter::redraw_whole() {
    whole_.store(true);
    waiter_.wake();
}

bool FrameWriter::stop(int timeout_ms) {
    std::unique_lock<std::mutex> hold(lock_);
    stopping_ = true;
    waiter_.wake();
    const bool ended =
        ended_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] { return ended_flag_; });
    hold.unlock();
    if (ended)
        thread_.join();
    else
        // Still writing to a terminal that reads nothing: left to finish on its own, the writer
        // kept alive by its thread.
        thread_.detach();
    return ended;
}

void FrameWriter::run() {
    bool have_page = false;
    for (;;) {
        waiter_.wait(-1);
        bool fresh = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stopping_) break;
            if (has_pending_) {
                last_ = pending_;
                has_pending_ = false;
                have_page = fresh = true;
            }
        }
        const bool whole = whole_.exchange(false);
        if (!have_page || (!fresh && !whole)) {
            if (whole) whole_.store(true); // kept for the first page
            continue;
        }
        compose(whole);
        // The terminal is gone; the hang-up ends the program.
        if (!console_write(bytes_)) break;
    }
    std::lock_guard<std::mutex> hold(lock_);
    ended_flag_ = true;
    ended_.notify_all();
}

void FrameWriter::compose(bool whole) {
    bytes_.clear();
    if (whole) {
        fit_ = encoder_->fit(measure_terminal(answers_));
        encoder_->forget();
        bytes_ += kClearScreen;
    }
    draw_fit(last_, fit_, surface_);
    encoder_->encode(surface_, fit_, bytes_);
}

} // namespace platform
