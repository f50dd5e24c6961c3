// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal the program was started in: its settings while the program runs, and their
// restoration on every way out.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "posix/graphics_mode.h"
#include "posix/terminal_output.h"
#include "posix/terminfo.h"
#include "posix/write_all.h"
#include "terminal/control_sequences.h"
#include "terminal_io.h"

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
    // Safe in a signal handler.
    std::string_view get() const {
        const std::string* text = current_.load();
        return text != nullptr ? std::string_view(*text) : std::string_view();
    }
    // Room for the terminal's 16 colours given back as it reported them, besides the screen's own.
    static constexpr std::size_t kLimit = 1024;

  private:
    std::deque<std::string> kept_; // a deque never moves what it holds
    std::atomic<const std::string*> current_{nullptr};
};
HandlerText enter_graphics;
HandlerText leave_graphics;
std::atomic<void (*)()> graphics_resumed{nullptr};
// Set when the program is continued after a stop; the stop and the continuation may be handled on
// different threads.
std::atomic<bool> continued{false};
// Set while the terminal is given back for a stop: from the stop until the program is continued in
// the foreground. Meanwhile nothing is written to the terminal and its settings are the shell's.
std::atomic<bool> given_back{false};
// Set when the program has taken the terminal again and the picture's screen is to be entered: the
// next write to the terminal writes the way in first, so that it never falls inside a frame.
std::atomic<bool> way_in_due{false};
// Written to on every continuation, for the reader to look whether the terminal is the program's
// again; -1 where there is none.
int continued_pipe[2] = {-1, -1};
// Counts the ways back written by a stop: a write of console_write's under way then stops there.
std::atomic<unsigned> ways_back{0};

// The terminal opened a second time for the way back on a signal that ends the program, with
// O_NONBLOCK of its own: the flags of standard output's open file are shared with every program
// using it, and the way back must not wait on a terminal that reads nothing. -1 when there is none.
int terminal_now = -1;

// How long the way back waits for a terminal that takes no more where no child can wait for it.
constexpr int kWayBackWaitMs = 1000;

// The way back: the bytes that leave the picture's screen, after ST, which ends an image or a
// control string that a write cut off may have left open, so that they are read as controls.
// Returns their length in `bytes`; safe in a signal handler.
std::size_t way_back(char (&bytes)[2 + HandlerText::kLimit]) {
    std::size_t size = 0;
    const std::string_view leave = leave_graphics.get();
    if (leave.empty()) return 0;
    if (console_write_under_way()) {
        std::memcpy(bytes, kStringEnd.data(), kStringEnd.size());
        size = kStringEnd.size();
    }
    std::memcpy(bytes + size, leave.data(), leave.size());
    return size + leave.size();
}

// Whether another process group (the shell, after `bg`) has the terminal: its settings and its
// screen are that group's. Safe in a signal handler.
bool in_background() {
    const pid_t foreground = tcgetpgrp(have_terminal ? STDIN_FILENO : STDOUT_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

// The program's end may begin on any thread (Xlib ends the process from the one that meets a lost
// server) while another still changes the terminal's settings, and that change must not land
// after the settings are put back. A change is made only while the end has not begun, and the end
// waits for a change under way before it puts them back.
std::atomic<bool> ending{false};
std::atomic<int> changes_under_way{0};

void set_program_settings(const termios& settings) {
    if (!have_terminal) return;
    changes_under_way.fetch_add(1);
    if (!ending.load()) tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    changes_under_way.fetch_sub(1);
}

// Safe in a signal handler. The wait is bounded, for a handler that interrupted the change on its
// own thread: that change has either landed already or will never run.
void begin_end() {
    ending.store(true);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (changes_under_way.load() == 0) return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= 100) return;
        sched_yield();
    }
}

void put_back_settings() {
    if (have_terminal && !in_background()) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// Both at once: waiting for output to drain could wait for ever on a terminal that reads none, and
// keys typed ahead stay to be read, by the program or by the shell after it. Nothing where a stop
// has given the terminal back already, and no settings in the background, where they are the shell's.
void restore_terminal() {
    if (given_back.load()) return;
    char bytes[2 + HandlerText::kLimit];
    write_all(STDOUT_FILENO, bytes, way_back(bytes));
    put_back_settings();
}

// At the end of the process, from whichever thread ends it.
void restore_terminal_at_exit() {
    begin_end();
    restore_terminal();
}

// Every descriptor closed but standard output, in a child that is to hold the terminal alone: one
// left open (a pipe a launcher waits on) would not end with the program. Safe in a signal handler.
void keep_only_standard_output() {
    close(STDIN_FILENO);
#ifdef SYS_close_range
    if (syscall(SYS_close_range, STDERR_FILENO, ~0U, 0) == 0) return;
#endif
    rlimit open_files{};
    constexpr rlim_t kBound = 1 << 20;
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &open_files) == 0 && open_files.rlim_cur < kBound
                            ? open_files.rlim_cur
                            : kBound;
    for (rlim_t fd = STDERR_FILENO; fd < last; ++fd)
        close(static_cast<int>(fd));
}

// Writes what the terminal takes within kWayBackWaitMs, as it takes it. Safe in a signal handler.
void write_within_wait(int fd, const char* bytes, std::size_t size) {
    int left_ms = kWayBackWaitMs;
    constexpr int kStepMs = 50;
    while (size > 0 && left_ms > 0) {
        pollfd room{fd, POLLOUT, 0};
        if (poll(&room, 1, kStepMs) > 0) {
            const std::size_t done = write_now(fd, bytes, size);
            bytes += done;
            size -= done;
            if (done == 0 && (room.revents & (POLLERR | POLLHUP)) != 0) return;
        }
        left_ms -= kStepMs;
    }
}

// The same for a signal that ends the program, which ends it at once: the settings, which never
// wait, then the bytes as far as the terminal takes them now. Where it takes no more (it reads
// nothing, or the writer thread is in the middle of a frame), the rest is left to a child process
// that writes it once the terminal reads again, after this one is gone; it ends with the terminal.
// Where no child can be made, the rest is written as the terminal takes it for a second at most.
// In the background the settings are the shell's, and are left as they are.
void restore_terminal_at_once() {
    begin_end();
    put_back_settings();
    char bytes[2 + HandlerText::kLimit];
    const std::size_t size = way_back(bytes);
    const std::size_t done = terminal_now >= 0 ? write_now(terminal_now, bytes, size) : 0;
    if (done == size) return;
    // The child takes no signal from its first moment: neither the hang-up the program's end sends
    // its process group (when it led the terminal's session) nor any other ends it before it has
    // written; a terminal truly gone fails its write.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const pid_t child = fork();
    if (child < 0)
        write_within_wait(terminal_now >= 0 ? terminal_now : STDOUT_FILENO, bytes + done, size - done);
    if (child != 0) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return;
    }
    keep_only_standard_output();
    write_all(STDOUT_FILENO, bytes + done, size - done);
    _exit(0);
}

void apply_raw() {
    set_program_settings(raw);
}

// For a stop: the terminal given back, once, with the picture's screen left where the program is
// the terminal's; in the background only the screen is left (the settings are the shell's).
void give_back() {
    if (given_back.exchange(true)) return;
    ways_back.fetch_add(1);
    char bytes[2 + HandlerText::kLimit];
    write_all(STDOUT_FILENO, bytes, way_back(bytes));
    put_back_settings();
}

// Back from a stop, or from one the kernel discarded, in the foreground: the program's settings,
// and the picture in the terminal where there is one, its way in written before its next frame.
// In the background (after `bg`) the terminal stays given back and the program waits.
void resume() {
    if (in_background()) return;
    apply_raw();
    if (!enter_graphics.get().empty()) way_in_due.store(true);
    given_back.store(false);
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
    // A handler may write to the terminal in the background, where the shell has it (where TOSTOP
    // is set, a write would stop the program again and again); it writes only what it must.
    sigaddset(&action.sa_mask, SIGTTOU);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Puts the terminal back, unless a stop gave it back already, then lets the signal do what it
// would have done, at once: no other thread writes a frame after the way back.
void on_fatal_signal(int sig) {
    const int saved_errno = errno;
    if (!given_back.load()) restore_terminal_at_once();
    std::signal(sig, SIG_DFL);
    unblock(sig);
    std::raise(sig);
    errno = saved_errno;
}

// The stop is taken here, in the handler, so that the program knows when it runs again: after
// being continued, or at once when the kernel discards the stop because no shell of the session
// could continue it (the program is the terminal's own, as under `xterm -e`).
void on_stop(int) {
    const int saved_errno = errno;
    continued.store(false);
    give_back();
    std::signal(SIGTSTP, SIG_DFL);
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
    if (continued_pipe[1] >= 0) {
        const char byte = 1;
        // A full pipe has told it already.
        [[maybe_unused]] const ssize_t written = write(continued_pipe[1], &byte, 1);
    }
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
    if (isatty(STDOUT_FILENO))
        terminal_now = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // With keys from elsewhere (a pipe), the picture may still be in the terminal: its way back is
    // written on every way out all the same.
    have_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (pipe(continued_pipe) == 0) {
        for (int fd : continued_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        continued_pipe[0] = continued_pipe[1] = -1;
    }
    std::atexit(restore_terminal_at_exit);
    for (int sig : deadly_signals())
        handle_unless_ignored(sig, on_fatal_signal);
    handle_unless_ignored(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_continue);
    apply_raw();
}

void console_restore_now() {
    begin_end();
    restore_terminal();
}

void console_end_now(const char* line, int status) {
    console_restore_now();
    write_all(STDERR_FILENO, line, std::strlen(line));
    _exit(status);
}

void console_message(std::string_view message) {
    // Where standard error is a pipe, a terminal or a socket, the line goes through a second open
    // file of it with O_NONBLOCK of its own (the shared one's flags are every user's): what it does
    // not take now is dropped. Where that cannot be opened, the line is written only when standard
    // error says it has room for it. A file always takes it.
    static const int separate = [] {
        struct stat what {};
        if (fstat(STDERR_FILENO, &what) != 0 || S_ISREG(what.st_mode)) return -2;
        return open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }();
    const std::string line = "zize: " + std::string(message) + "\n";
    if (separate == -2) {
        write_all(STDERR_FILENO, line.data(), line.size());
    } else if (separate >= 0) {
        write_now(separate, line.data(), line.size());
    } else {
        pollfd room{STDERR_FILENO, POLLOUT, 0};
        if (poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) != 0)
            write_all(STDERR_FILENO, line.data(), line.size());
    }
}

void console_break_key(bool enabled) {
    if (!have_terminal) return;
    if (enabled)
        raw.c_lflag |= ISIG;
    else
        raw.c_lflag &= static_cast<tcflag_t>(~ISIG);
    apply_raw();
}

void console_graphics_mode(std::string_view enter, std::string_view leave, void (*resumed)()) {
    graphics_resumed.store(nullptr);
    enter_graphics.set(enter);
    leave_graphics.set(leave);
    graphics_resumed.store(resumed);
}

bool console_in_background() {
    return in_background();
}

int console_continued_fd() {
    return continued_pipe[0];
}

bool console_waits_in_background() {
    if (!given_back.load() || !continued.load()) return false;
    // Brought back by `fg`, which continues a job that runs without a signal.
    if (!in_background()) resume();
    return given_back.load();
}

bool console_given_back() {
    return given_back.load();
}

std::string_view console_take_way_in() {
    return way_in_due.exchange(false) ? enter_graphics.get() : std::string_view();
}

unsigned console_ways_back() {
    return ways_back.load();
}

bool console_redraw_key() {
    auto* resumed = graphics_resumed.load();
    if (resumed) resumed();
    return resumed != nullptr;
}

void console_clear() {
    if (!isatty(STDOUT_FILENO)) return;
    // Where the terminal has an entry, it says how it clears, or that it cannot; where it has
    // none, the sequence every ANSI terminal takes.
    static const std::string sequence =
        terminfo_entry_found() ? terminfo_string("clear") : std::string(kHomeAndErase);
    std::fputs(sequence.c_str(), stdout);
}

} // namespace platform
