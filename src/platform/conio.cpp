// The keyboard calls: codes come from one queue, fed by the terminal's reader and by the screen.
#include "conio.h"

#include <cctype>
#include <cstdio>

#include "core/key_queue.h"
#include "host.h"
#include "system.h"

namespace {

// How long kbhit waits for a key before it answers that none is waiting.
constexpr int kKbhitWaitMs = 50;

// The program's first console call checks which screen it is to use, before anything is shown.
void start_console() {
    static const bool checked = (platform::check_screen_choice(), true);
    (void)checked;
    platform::console_start();
}

void start_reader() {
    start_console();
    platform::start_terminal_reader(platform::key_queue());
}

// Waits until a code is queued or, with a time-out, until it runs out. Returns whether one is
// (or the terminal's input has ended).
bool wait_for_key(int timeout_ms) {
    platform::KeyQueue& queue = platform::key_queue();
    platform::Screen* screen = platform::open_screen_now();
    if (screen == nullptr) return platform::console_wait(queue, timeout_ms);
    std::vector<std::uint8_t> codes;
    screen->wait(0, codes);
    queue.push(codes);
    if (!queue.empty()) return true;
    // Nothing is queued, so the program is about to wait: the visual page goes on screen now.
    screen->refresh(true);
    codes.clear();
    screen->wait(timeout_ms, codes);
    queue.push(codes);
    return !queue.empty() || (queue.input_ended() && !screen->has_keyboard());
}

} // namespace

int getch() {
    start_reader();
    platform::KeyQueue& queue = platform::key_queue();
    for (;;) {
        if (const auto code = queue.pop()) return *code;
        // Nothing left to read and no screen to type into: ESC, so the program ends.
        const platform::Screen* screen = platform::open_screen_now();
        if (queue.input_ended() && (screen == nullptr || !screen->has_keyboard())) return 27;
        wait_for_key(-1);
    }
}

int kbhit() {
    start_reader();
    return wait_for_key(kKbhitWaitMs) ? 1 : 0;
}

void clrscr() {
    start_console();
    std::fputs(platform::console_clear_sequence(), stdout);
}

int strnicmp(const char* s, const char* t, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = std::tolower(static_cast<unsigned char>(s[i]));
        const int b = std::tolower(static_cast<unsigned char>(t[i]));
        if (a != b || a == 0) return a - b;
    }
    return 0;
}
