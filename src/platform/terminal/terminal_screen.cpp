// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_screen.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "cells.h"
#include "console.h"
#include "control_sequences.h"
#include "frame_writer.h"
#include "input/key_queue.h"
#include "input/terminal_replies.h"

namespace platform {

namespace {

// How long the terminal has to answer; one that has not answered by then never will.
constexpr int kAnswerTimeoutMs = 200;
// Frames closer than this are not written while keys are queued: one display refresh.
constexpr std::uint64_t kRefreshMs = 16;

// The writer a resize or a resumption wakes; read by the console's callbacks, which may come at
// any moment.
std::atomic<FrameWriter*> active_writer{nullptr};

void redraw_whole() {
    if (FrameWriter* writer = active_writer.load()) writer->redraw_whole();
}

std::uint64_t now_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The questions go out and the reader thread, which owns the terminal's input, hands the
// answers over; keys typed meanwhile go on to the key queue in their order.
TerminalAnswers ask_terminal() {
    if (!console_input_is_terminal()) return {};
    start_terminal_reader(key_queue());
    TerminalReplies& replies = terminal_replies();
    replies.clear();
    console_write(kTerminalQuestions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    return read_answers(replies.wait_until(deadline, answers_complete));
}

// What was asked for, or what the terminal's answers choose; quadrants in place of half-blocks
// where they show more of the page and the terminal draws them. Characters forced without colours
// take those the terminal would get for them.
Encoding encoding_for(const TerminalAnswers& answers, const TerminalDescription& described,
                      const std::optional<EncodingRequest>& forced) {
    const char* colorterm = std::getenv("COLORTERM");
    if (!forced) {
        Encoding chosen = choose_encoding(answers, colorterm, described.colours);
        if (chosen.protocol == Protocol::half_blocks && draws_quadrants(answers, std::getenv("TERM")) &&
            quadrants_show_more(measure_terminal(answers)))
            chosen.protocol = Protocol::quadrants;
        return chosen;
    }
    TerminalAnswers cells_only = answers;
    cells_only.kitty = cells_only.sixel = false;
    return {forced->protocol,
            forced->colours.value_or(choose_encoding(cells_only, colorterm, described.colours).colours)};
}

} // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::open(const GraphicsDevice& device,
                                                     std::optional<EncodingRequest> forced,
                                                     std::string& reason) {
    if (!console_output_is_terminal()) {
        reason = "standard output is no terminal to show the picture in";
        return nullptr;
    }
    console_start();
    const TerminalAnswers answers = ask_terminal();
    const TerminalDescription& described = terminal_description();
    const Encoding encoding = encoding_for(answers, described, forced);

    std::unique_ptr<Encoder> encoder = make_encoder(encoding, described.erase_fills_background);

    const std::string enter = described.alternate_screen + described.hide_cursor + std::string(kClearScreen);
    std::string leave = std::string(encoder->leave()) + std::string(kClearScreen) + described.normal_screen +
                        described.show_cursor;
    console_write(enter);
    console_graphics_mode(enter, leave, redraw_whole);

    auto writer = std::make_shared<FrameWriter>(std::move(encoder), answers);
    FrameWriter::start(writer);
    active_writer.store(writer.get());
    console_on_resize(redraw_whole);
    return std::unique_ptr<TerminalScreen>(new TerminalScreen(device, std::move(writer), std::move(leave)));
}

TerminalScreen::TerminalScreen(const GraphicsDevice& device, std::shared_ptr<FrameWriter> writer,
                               std::string leave)
    : device_(device), writer_(std::move(writer)), leave_(std::move(leave)) {}

TerminalScreen::~TerminalScreen() {
    console_on_resize(nullptr);
    active_writer.store(nullptr);
    // A frame being written is finished first: cut off, it would leave the terminal inside an
    // image or an escape sequence.
    writer_->stop(1000);
    console_graphics_mode("", "", nullptr);
    console_write(leave_);
}

void TerminalScreen::refresh(bool now) {
    if (device_.visual_generation() == handed_generation_) return;
    const std::uint64_t t = now_ms();
    if (!now && t - last_handed_ms_ < kRefreshMs) return;
    writer_->hand(device_.visual());
    handed_generation_ = device_.visual_generation();
    last_handed_ms_ = t;
}

void TerminalScreen::wait(int timeout_ms, std::vector<std::uint8_t>&) {
    woken_.wait(timeout_ms);
}

void TerminalScreen::wake() {
    woken_.wake();
}

} // namespace platform
