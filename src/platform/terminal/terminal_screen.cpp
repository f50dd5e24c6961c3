// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_screen.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "cells.h"
#include "colours.h"
#include "console.h"
#include "control_sequences.h"
#include "frame_writer.h"
#include "input/key_queue.h"
#include "input/terminal_input.h"
#include "input/terminal_mouse.h"
#include "input/terminal_replies.h"
#include "terminal_io.h"

namespace platform {

namespace {

// How long the terminal has to answer: a link's round trip and more. The answers end with the
// one every terminal gives, so a terminal that answers is not waited for beyond that.
constexpr int kAnswerTimeoutMs = 1500;
// With the encoding chosen by the user the answers only tell the cell's size: not waited for as long.
constexpr int kForcedAnswerTimeoutMs = 200;
// Answers still due are read, at the latest, until this long after the questions went out (at
// least kLastAnswerMs when leaving), so that they reach no program after this one. Their own
// last, the primary device attributes, is the fence: every answer comes before it.
constexpr int kAnswerBoundMs = 4000;
constexpr int kLastAnswerMs = 500;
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

TerminalEnvironment environment_now() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    TerminalEnvironment environment;
    environment.term = variable("TERM");
    environment.colorterm = variable("COLORTERM");
    environment.in_tmux = !variable("TMUX").empty();
    environment.in_screen = !variable("STY").empty();
    environment.described_colours = terminal_description().colours;
    environment.answers_read = console_input_is_terminal();
    environment.not_utf8 =
        locale_not_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return environment;
}

// The questions go out and the reader thread, which owns the terminal's input, hands the
// answers over; keys typed meanwhile go on to the key queue in their order. `complete` is false
// when the answers are still due at the time-out; `asked` is when they went out.
TerminalAnswers ask_terminal(const TerminalEnvironment& environment, const Questions& asked, int timeout_ms,
                             bool& complete, std::chrono::steady_clock::time_point& asked_at) {
    complete = true;
    if (!console_input_is_terminal()) return {};
    start_terminal_reader(key_queue());
    const std::string questions = terminal_questions(environment, asked);
    if (questions.empty()) return {};
    TerminalReplies& replies = terminal_replies();
    asked_at = std::chrono::steady_clock::now();
    replies.clear();
    console_write(questions);
    const std::vector<std::string> got =
        replies.wait_until(asked_at + std::chrono::milliseconds(timeout_ms), answers_complete);
    complete = answers_complete(got);
    return read_answers(got);
}

std::string& said_at_exit() {
    static std::string& said = *new std::string;
    return said;
}

const char* protocol_in_words(Protocol protocol) {
    switch (protocol) {
    case Protocol::quadrants: return "quadrants";
    case Protocol::spaces: return "coloured spaces";
    default: return "half-blocks";
    }
}

std::string depth_in_words(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::truecolor: return "true colour";
    case ColourDepth::colours256: return "256 colours";
    case ColourDepth::colours16: return "16 colours";
    }
    return "";
}

// What was asked for, or what the terminal's answers choose; quadrants in place of half-blocks
// where they show more of the page and the terminal draws them. Characters asked for without
// colours take those the terminal would get for them.
Choice choice_for(const TerminalAnswers& answers, const TerminalEnvironment& environment,
                  const std::optional<EncodingRequest>& forced) {
    if (!forced) {
        Choice chosen = choose_encoding(answers, environment, sixel_too_small(measure_terminal(answers)));
        if (chosen.encoding.protocol == Protocol::half_blocks && draws_quadrants(answers, environment) &&
            quadrants_show_more(measure_terminal(answers)))
            chosen.encoding.protocol = Protocol::quadrants;
        return chosen;
    }
    TerminalAnswers cells_only = answers;
    cells_only.kitty = cells_only.sixel = false;
    const ColourDepth colours =
        forced->colours.value_or(choose_encoding(cells_only, environment).encoding.colours);
    return {{forced->protocol, colours}, ""};
}

// The picture for these answers: its encoder on a writer of its own, what takes it off the screen
// (and gives back the palette it set), and the line said at the end on the encoding chosen.
struct Picture {
    std::shared_ptr<FrameWriter> writer;
    std::string off;
    std::string said;
};

bool make_picture(const TerminalAnswers& answers, const TerminalEnvironment& environment,
                  const std::optional<EncodingRequest>& forced, Picture& picture, std::string& reason) {
    const Choice choice = choice_for(answers, environment, forced);
    const Encoding encoding = choice.encoding;
    std::unique_ptr<Encoder> encoder = make_encoder(encoding, terminal_description().erase_fills_background);
    // In 16 colours the terminal's own palette would decide them (brown as its yellow): where it
    // reported an entry of its palette, the palette is set to the page's for the run.
    const bool set_palette =
        in_cells(encoding.protocol) && encoding.colours == ColourDepth::colours16 && answers.palette;
    picture.off = std::string(encoder->leave()) + std::string(kClearScreen);
    if (set_palette) picture.off += palette_given_back(answers.palette_colours);
    picture.said.clear();
    if (!forced && choice.fallback())
        picture.said = std::string("the picture in the terminal was ") +
                       protocol_in_words(encoding.protocol) + " in " + depth_in_words(encoding.colours) +
                       ": " + choice.why;
    picture.writer =
        std::make_shared<FrameWriter>(std::move(encoder), answers, set_palette ? ega_palette() : "");
    return FrameWriter::start(picture.writer, reason);
}

TerminalAnswers with_named_cell(TerminalAnswers answers) {
    if (const char* cell = std::getenv("ZIZE_CELL"))
        answers.cell_named = cell_named(cell, answers.cell_width, answers.cell_height);
    return answers;
}

} // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::open(const GraphicsDevice& device,
                                                     std::optional<EncodingRequest> forced,
                                                     std::string& reason) {
    if (!console_output_is_terminal()) {
        reason = "standard output is no terminal to show the picture in";
        return nullptr;
    }
    const TerminalEnvironment environment = environment_now();
    if (shows_nothing(environment) || !terminal_description().moves_cursor) {
        reason = "the terminal (TERM=" + environment.term + ") cannot show a picture";
        return nullptr;
    }
    if (!start_terminal_reader(key_queue())) {
        reason = "the terminal's keys cannot be read";
        return nullptr;
    }
    console_start();
    bool complete = true;
    std::chrono::steady_clock::time_point asked_at{};
    Questions asked = questions_for(forced);
    asked.mouse = !mouse_turned_off(std::getenv("ZIZE_MOUSE"));
    const TerminalAnswers answers = with_named_cell(ask_terminal(
        environment, asked, forced ? kForcedAnswerTimeoutMs : kAnswerTimeoutMs, complete, asked_at));
    const TerminalDescription& described = terminal_description();
    const bool meta = !in_multiplexer(environment);
    const bool mouse = asked.mouse && reports_mouse(answers, environment);
    std::string enter = described.alternate_screen + described.hide_cursor;
    if (meta) enter += kMetaSendsEscape;
    if (mouse) enter += kMouseOn;
    enter += kClearScreen;
    std::string back = mouse ? std::string(kMouseOff) : std::string();
    if (meta) back += kMetaRestored;
    back += described.normal_screen + described.show_cursor;

    // The writer first: a screen that cannot draw does not take the terminal.
    Picture picture;
    if (!make_picture(answers, environment, forced, picture, reason)) return nullptr;
    console_write(enter);
    terminal_meta_sends_escape(meta);
    console_graphics_mode(enter, picture.off + back, redraw_whole);
    active_writer.store(picture.writer.get());
    console_on_resize(redraw_whole);
    std::unique_ptr<TerminalScreen> screen(
        new TerminalScreen(device, std::move(picture.writer), std::move(enter), std::move(back),
                           std::move(picture.off), std::move(picture.said)));
    screen->environment_ = environment;
    screen->forced_ = forced;
    screen->mouse_allowed_ = asked.mouse;
    screen->mouse_ = mouse;
    // Reports a program before this one left switched on are not this one's.
    terminal_mouse().take();
    WakeFlag& woken = screen->woken_;
    terminal_mouse().on_post([&woken] { woken.wake(); });
    if (!complete) {
        screen->answers_due_ = true;
        screen->answers_bound_ = asked_at + std::chrono::milliseconds(kAnswerBoundMs);
        terminal_replies().on_post([&woken] { woken.wake(); });
    }
    return screen;
}

TerminalScreen::TerminalScreen(const GraphicsDevice& device, std::shared_ptr<FrameWriter> writer,
                               std::string enter, std::string back, std::string off, std::string said)
    : device_(device), writer_(std::move(writer)), enter_(std::move(enter)), back_(std::move(back)),
      off_(std::move(off)), said_(std::move(said)) {}

TerminalScreen::~TerminalScreen() {
    terminal_replies().on_post(nullptr);
    terminal_mouse().on_post(nullptr);
    console_on_resize(nullptr);
    active_writer.store(nullptr);
    // A frame being written is finished first: cut off, it would leave the terminal inside an
    // image or an escape sequence.
    writer_->stop(1000);
    console_graphics_mode("", "", nullptr);
    console_write(off_ + back_);
    terminal_meta_sends_escape(false);
    // Answers a slow link still carries are read here, not by the program that comes next.
    if (answers_due_)
        terminal_replies().wait_until(std::max(answers_bound_, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(kLastAnswerMs)),
                                      answers_complete);
    // Said when the program ends, after the text screen it goes back to has been cleared.
    if (!said_.empty()) {
        said_at_exit() = said_;
        static const bool registered = std::atexit([] { console_message(said_at_exit()); }) == 0;
        (void)registered;
    }
}

// Answers that come after the wait choose again: the picture is drawn anew in what they allow (sixel
// where the terminal lists it, its cells' size, its palette).
void TerminalScreen::take_late_answers() {
    if (!answers_due_) return;
    const std::vector<std::string> got =
        terminal_replies().wait_until(std::chrono::steady_clock::now(), answers_complete);
    if (!answers_complete(got)) return;
    answers_due_ = false;
    terminal_replies().on_post(nullptr);
    Picture picture;
    std::string reason;
    const TerminalAnswers answers = with_named_cell(read_answers(got));
    if (!make_picture(answers, environment_, forced_, picture, reason)) return;
    active_writer.store(nullptr);
    writer_->stop(1000);
    console_write(off_);
    writer_ = std::move(picture.writer);
    off_ = std::move(picture.off);
    said_ = std::move(picture.said);
    const bool mouse_now = !mouse_ && mouse_allowed_ && reports_mouse(answers, environment_);
    if (mouse_now) {
        mouse_ = true;
        enter_.insert(enter_.find(kClearScreen), kMouseOn);
        back_.insert(0, kMouseOff);
        console_write(kMouseOn);
    }
    console_graphics_mode(enter_, off_ + back_, redraw_whole);
    active_writer.store(writer_.get());
    handed_generation_ = ~std::uint64_t{0};
    hand_frame(true);
}

void TerminalScreen::refresh(bool now) {
    take_late_answers();
    hand_frame(now);
    // The program is about to wait with every key taken: the pointer sees what its keys did.
    if (now && mouse_) pointer_.picture_shown(device_.visual(), due_);
}

void TerminalScreen::hand_frame(bool now) {
    if (device_.visual_generation() == handed_generation_) return;
    const std::uint64_t t = now_ms();
    if (!now && t - last_handed_ms_ < kRefreshMs) return;
    writer_->hand(device_.visual());
    handed_generation_ = device_.visual_generation();
    last_handed_ms_ = t;
}

void TerminalScreen::wait(int timeout_ms, std::vector<std::uint8_t>& codes) {
    if (due_.empty()) woken_.wait(timeout_ms);
    take_late_answers();
    codes.insert(codes.end(), due_.begin(), due_.end());
    due_.clear();
    take_mouse(codes);
}

// The mouse's reports, at the cells of the picture now on screen, as the pointer's gestures.
void TerminalScreen::take_mouse(std::vector<std::uint8_t>& codes) {
    const std::vector<MouseReport> reports = terminal_mouse().take();
    if (!mouse_ || reports.empty()) return;
    const FitPlace fit = writer_->fit_shown();
    using Action = MouseReport::Action;
    for (const MouseReport& report : reports) {
        double x = 0;
        double y = 0;
        if (!cell_on_page(fit, report.column, report.row, x, y)) continue;
        const bool left = report.button == 0;
        switch (report.action) {
        case Action::press:
            if (left) pointer_.press(x, y, report.ms, device_.visual(), codes);
            break;
        case Action::motion:
            if (left) pointer_.move(x, y, codes);
            break;
        case Action::release:
            // Where the terminal reports no moves, the drag goes to where the button is let go.
            if (left || report.button == 3) {
                pointer_.move(x, y, codes);
                pointer_.release();
            }
            break;
        case Action::wheel_up: pointer_.wheel(1, codes); break;
        case Action::wheel_down: pointer_.wheel(-1, codes); break;
        }
    }
}

void TerminalScreen::wake() {
    woken_.wake();
}

} // namespace platform
