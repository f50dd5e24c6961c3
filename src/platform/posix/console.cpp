// The terminal the program was started in: its settings while the program runs, and their
// restoration on every way out.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "system.h"

namespace platform {

namespace {

bool started = false;
bool have_terminal = false;
termios saved{};
termios raw{};

// A screen showing the picture in the terminal itself (see console_graphics_mode). Written from
// signal handlers, so kept in fixed buffers and written with write() alone.
struct GraphicsBytes {
    char bytes[256];
    volatile std::sig_atomic_t length = 0;
};
GraphicsBytes enter_graphics;
GraphicsBytes leave_graphics;
void (*volatile graphics_resumed)() = nullptr;

void write_graphics(const GraphicsBytes& what) {
    std::size_t done = 0;
    const auto length = static_cast<std::size_t>(what.length);
    while (done < length) {
        const ssize_t n = write(STDOUT_FILENO, what.bytes + done, length - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Both at once: waiting for output to drain could wait for ever on a terminal that reads none, and
// keys typed ahead stay to be read, by the program or by the shell after it.
void restore_terminal() {
    write_graphics(leave_graphics);
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void apply_raw() {
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Puts the terminal back, then lets the signal do what it would have done.
void on_fatal_signal(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void on_stop(int) {
    restore_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
}

void on_continue(int) {
    std::signal(SIGTSTP, on_stop);
    apply_raw();
    write_graphics(enter_graphics);
    if (auto* resumed = graphics_resumed) resumed();
}

void set_graphics_bytes(GraphicsBytes& what, std::string_view bytes) {
    what.length = 0;
    const std::size_t length = std::min(bytes.size(), sizeof what.bytes);
    std::memcpy(what.bytes, bytes.data(), length);
    what.length = static_cast<std::sig_atomic_t>(length);
}

} // namespace

void console_start() {
    if (started) return;
    started = true;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A closed output is not a reason to die: writes to it fail and the program goes on.
    std::signal(SIGPIPE, SIG_IGN);
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    have_terminal = true;
    raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    std::atexit(restore_terminal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, on_fatal_signal);
    std::signal(SIGTSTP, on_stop);
    std::signal(SIGCONT, on_continue);
    apply_raw();
}

void console_break_key(bool enabled) {
    if (!have_terminal) return;
    if (enabled)
        raw.c_lflag |= ISIG;
    else
        raw.c_lflag &= static_cast<tcflag_t>(~ISIG);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void console_graphics_mode(std::string_view enter, std::string_view leave, void (*resumed)()) {
    graphics_resumed = nullptr;
    set_graphics_bytes(enter_graphics, enter);
    set_graphics_bytes(leave_graphics, leave);
    graphics_resumed = resumed;
}

const char* console_clear_sequence() {
    return isatty(STDOUT_FILENO) ? "\x1b[H\x1b[2J" : "";
}

} // namespace platform
