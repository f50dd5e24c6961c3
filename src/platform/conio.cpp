// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard calls: codes come from one queue, fed by the terminal's reader and by the screen.
#include "conio.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "console.h"
#include "host.h"
#include "input/key_queue.h"
#include "input/program_keys.h"

namespace {

// How long kbhit waits for a key before it answers that none is waiting.
constexpr int kKbhitWaitMs = 50;
// While codes are waiting, how often the screen is looked at all the same, so that closing it is
// seen while a flood of keys typed ahead is still being handled.
constexpr auto kScreenLookInterval = std::chrono::milliseconds(10);

std::chrono::steady_clock::time_point last_look;

// The program's first console call checks which screen it is to use, before anything is shown.
void start_console() {
    static const bool checked = (platform::check_screen_choice(), true);
    (void)checked;
    platform::console_start();
}

void start_reader() {
    start_console();
    platform::start_terminal_reader(platform::key_queue());
    // The first wait for a key in text mode is the title's: the screen is made meanwhile.
    static const bool preparing =
        platform::open_screen_now() == nullptr && (platform::prepare_screen(platform::graphics()), true);
    (void)preparing;
}

// ESC from the screen (closing it, or the key typed into it) ends the program, so it goes before
// the codes still waiting, each of which would cost a redraw first; the others keep their order.
void take_screen_codes(std::vector<std::uint8_t>& codes) {
    platform::KeyQueue& queue = platform::key_queue();
    const auto escape = std::find(codes.begin(), codes.end(), platform::kEndCode);
    if (escape != codes.end()) {
        codes.erase(escape);
        queue.push_first(platform::kEndCode);
    }
    queue.push(codes);
}

// Takes what happened on the screen without waiting.
void look_at_screen(platform::Screen& screen) {
    std::vector<std::uint8_t> codes;
    screen.wait(0, codes);
    take_screen_codes(codes);
    last_look = std::chrono::steady_clock::now();
}

// Waits until a code is queued or, with a time-out, until it runs out. Returns whether one is
// (or the terminal's input has ended).
bool wait_for_key(int timeout_ms) {
    platform::KeyQueue& queue = platform::key_queue();
    platform::Screen* screen = platform::open_screen_now();
    if (screen == nullptr) return platform::console_wait(queue, timeout_ms);
    look_at_screen(*screen);
    if (!queue.empty()) return true;
    // Nothing is queued, so the program is about to wait: the visual page goes on screen now.
    screen->refresh(true);
    std::vector<std::uint8_t> codes;
    screen->wait(timeout_ms, codes);
    take_screen_codes(codes);
    return !queue.empty() || (queue.input_ended() && !screen->has_keyboard());
}

} // namespace

int getch() {
    start_reader();
    platform::KeyQueue& queue = platform::key_queue();
    for (;;) {
        platform::Screen* busy = platform::open_screen_now();
        if (busy != nullptr && std::chrono::steady_clock::now() - last_look >= kScreenLookInterval)
            look_at_screen(*busy);
        if (const auto code = queue.pop()) return *code;
        // Nothing left to read and no screen to type into: ESC, so the program ends.
        const platform::Screen* screen = platform::open_screen_now();
        if (queue.input_ended() && (screen == nullptr || !screen->has_keyboard())) return platform::kEndCode;
        wait_for_key(-1);
    }
}

int kbhit() {
    start_reader();
    return wait_for_key(kKbhitWaitMs) ? 1 : 0;
}

void clrscr() {
    start_console();
    platform::console_clear();
}

int strnicmp(const char* s, const char* t, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = std::tolower(static_cast<unsigned char>(s[i]));
        const int b = std::tolower(static_cast<unsigned char>(t[i]));
        if (a != b || a == 0) return a - b;
    }
    return 0;
}
