// SPDX-License-Identifier: GPL-2.0-or-later
#include "frame_writer.h"

#include <algorithm>
#include <chrono>

#include "control_sequences.h"
#include "terminal_io.h"

namespace platform {

namespace {

// Zero is refused as well, which is what dividing a window smaller than its count of cells gives.
bool believable_cell(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxCellWidth && height <= kMaxCellHeight;
}

} // namespace

// Sources are tried from the most to the least trusted, and the first believable cell wins: once
// cell_width is set, `take` ignores the rest. An unbelievable cell leaves the way open for the
// next source.
TerminalSize terminal_size(const ConsoleSize& now, const TerminalAnswers& answers) {
    TerminalSize size;
    if (now.columns > 0 && now.rows > 0) {
        size.columns = now.columns;
        size.rows = now.rows;
    }
    const auto take = [&size](int width, int height) {
        if (size.cell_width > 0 || !believable_cell(width, height)) return;
        size.cell_width = width;
        size.cell_height = height;
    };
    if (answers.cell_named) take(answers.cell_width, answers.cell_height);
    // A window of 1280 x 768 pixels with 80 x 24 cells gives cells of 16 x 32; any remainder is
    // dropped.
    if (now.columns > 0 && now.rows > 0 && now.width > 0 && now.height > 0 && now.width <= kMaxWindowSide &&
        now.height <= kMaxWindowSide)
        take(now.width / now.columns, now.height / now.rows);
    take(answers.cell_width, answers.cell_height);
    // The divisors are never 0: they are either the console's positive counts or the default 80 x
    // 24.
    if (answers.window_width > 0 && answers.window_height > 0)
        take(answers.window_width / size.columns, answers.window_height / size.rows);
    size.sixel_width = answers.sixel_width;
    size.sixel_height = answers.sixel_height;
    return size;
}

TerminalSize measure_terminal(const TerminalAnswers& answers) {
    return terminal_size(console_size(), answers);
}

FrameWriter::FrameWriter(std::unique_ptr<Encoder> encoder, const TerminalAnswers& answers, std::string whole)
    : answers_(answers), whole_prefix_(std::move(whole)), encoder_(std::move(encoder)) {}

// The lambda holds its own copy of the shared pointer, so the writer outlives its other owners
// until run returns.
bool FrameWriter::start(const std::shared_ptr<FrameWriter>& self, std::string& reason) {
    std::string why;
    if (!self->waiter_.made(why)) {
        reason = "the frame writer cannot be woken: " + why;
        return false;
    }
    if (self->thread_.start([self] { self->run(); }, why)) return true;
    reason = "no thread can be started to write the frames: " + why;
    return false;
}

// The page is copied under the lock, so the caller may change its own at once.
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

FitPlace FrameWriter::fit_shown() {
    std::lock_guard<std::mutex> hold(lock_);
    return fit_shown_;
}

// Waiting on ended_ releases the lock, which run needs both to see stopping_ and to set
// ended_flag_. The flag also covers a thread that ended earlier, after a failed write.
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
            // Stopping is looked at before the pending page, so a page not yet taken is dropped,
            // while a frame already being written is finished.
            if (stopping_) break;
            if (has_pending_) {
                last_ = pending_;
                has_pending_ = false;
                have_page = fresh = true;
            }
        }
        // The flag is taken before composing, so a redraw asked for during the write is kept for
        // the next round.
        const bool whole = whole_.exchange(false);
        if (!have_page || (!fresh && !whole)) {
            if (whole) whole_.store(true); // kept for the first page
            continue;
        }
        // Composing and writing happen outside the lock, so a slow terminal does not hold up hand
        // or fit_shown.
        compose(whole);
        // The terminal is gone; the hang-up ends the program.
        if (!console_write(bytes_)) break;
    }
    std::lock_guard<std::mutex> hold(lock_);
    ended_flag_ = true;
    ended_.notify_all();
}

// fit_ is worked out only for whole frames. whole_ starts true and is kept until a page comes, so
// the first frame always sets it before encoding.
void FrameWriter::compose(bool whole) {
    bytes_.clear();
    if (whole) {
        const TerminalSize size = measure_terminal(answers_);
        fit_ = encoder_->fit(size);
        {
            // Only the FitPlace part is copied, without the spans, for readers on other threads.
            std::lock_guard<std::mutex> hold(lock_);
            fit_shown_ = fit_;
        }
        // The screen is about to be cleared, so the encoder must not leave out anything it sent
        // before.
        encoder_->forget();
        bytes_ += whole_prefix_;
        bytes_ += kClearScreen;
        if (fit_.spare_row >= 0) {
            put_cursor_at(fit_.spare_row, fit_.column, bytes_);
            bytes_ += kBlackBackground;
            bytes_.append(static_cast<std::size_t>(fit_.spare_columns), ' ');
            bytes_ += kAttributesOff;
        }
    }
    encoder_->encode(surface_.draw(last_, fit_), fit_, last_, bytes_);
}

} // namespace platform
