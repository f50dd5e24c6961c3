// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal the program was started in: its settings while the program runs, and their
// restoration on every way out.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "posix/terminfo.h"
#include "posix/write_all.h"

namespace platform {

namespace {

bool started = false;
bool have_terminal = false;
termios saved{};
termios raw{};

// A screen showing the picture in the terminal itself (see console_graphics_mode). Read by signal
// handlers, which may run on any thread while the program's thread sets them: each text set is kept
// unchanged for the life of the process (a screen sets a few), and is published once complete.
class HandlerText {
  public:
    void set(std::string_view text) {
        if (text.empty()) {
            current_.store(nullptr);
            return;
        }
        kept_.emplace_back(text.substr(0, kLimit));
        current_.store(&kept_.back());
    }
    // Safe in a signal handler: write_all calls write() alone.
    void write_out() const {
        if (const std::string* text = current_.load()) write_all(STDOUT_FILENO, text->data(), text->size());
    }

  private:
    static constexpr std::size_t kLimit = 256;
    std::deque<std::string> kept_; // a deque never moves what it holds
    std::atomic<const std::string*> current_{nullptr};
};
HandlerText enter_graphics;
HandlerText leave_graphics;
std::atomic<void (*)()> graphics_resumed{nullptr};
// Set when the program is continued after a stop; the stop and the continuation may be handled on
// different threads.
std::atomic<bool> continued{false};

// Both at once: waiting for output to drain could wait for ever on a terminal that reads none, and
// keys typed ahead stay to be read, by the program or by the shell after it.
void restore_terminal() {
    leave_graphics.write_out();
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void apply_raw() {
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Back from a stop, or from one the kernel discarded: the program's settings, and the picture in
// the terminal where there is one.
void resume() {
    apply_raw();
    enter_graphics.write_out();
    if (auto* resumed = graphics_resumed.load()) resumed();
}

bool ignored_by_parent(int sig) {
    struct sigaction now {};
    return sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Puts the terminal back, then lets the signal do what it would have done.
void on_fatal_signal(int sig) {
    // The signal ends the process once this handler returns (it is blocked until then), but the
    // code it interrupted may first run on with the errno it left.
    const int saved_errno = errno;
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    errno = saved_errno;
}

// The stop is taken here, in the handler, so that the program knows when it runs again: after
// being continued, or at once when the kernel discards the stop because no shell of the session
// could continue it (the program is the terminal's own, as under `xterm -e`).
void on_stop(int) {
    const int saved_errno = errno;
    restore_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    continued.store(false);
    unblock(SIGTSTP);
    std::raise(SIGTSTP);
    set_handler(SIGTSTP, on_stop);
    if (!continued.load()) resume();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    continued.store(true);
    resume();
    errno = saved_errno;
}

// Every signal whose default action ends the process, but SIGPIPE and SIGXFSZ: a closed output or
// a file grown past its size limit is a write that fails, which the program reports and survives.
std::vector<int> deadly_signals() {
    std::vector<int> list{SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                          SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU,
                          SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        list.push_back(sig);
    return list;
}

// A signal the parent chose to ignore (as nohup does) stays ignored.
void handle_unless_ignored(int sig, void (*handler)(int)) {
    if (!ignored_by_parent(sig)) set_handler(sig, handler);
}

} // namespace

void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as those below it are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened != fd && opened >= 0) close(opened);
    }
}

void console_start() {
    if (started) return;
    started = true;
    open_standard_descriptors();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A closed output is not a reason to die: writes to it fail and the program goes on.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor is a file-size limit: the file that would pass it is not written, with a message.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    have_terminal = true;
    raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    std::atexit(restore_terminal);
    for (int sig : deadly_signals())
        handle_unless_ignored(sig, on_fatal_signal);
    handle_unless_ignored(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_continue);
    apply_raw();
}

void console_restore_now() {
    restore_terminal();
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
    graphics_resumed.store(nullptr);
    enter_graphics.set(enter);
    leave_graphics.set(leave);
    graphics_resumed.store(resumed);
}

const char* console_clear_sequence() {
    if (!isatty(STDOUT_FILENO)) return "";
    // Where the terminal has an entry, it says how it clears, or that it cannot; where it has
    // none, the sequence every ANSI terminal takes.
    static const std::string sequence =
        terminfo_entry_found() ? terminfo_string("clear") : std::string("\x1b[H\x1b[2J");
    return sequence.c_str();
}

} // namespace platform
