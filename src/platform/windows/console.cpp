// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console the program was started in: its modes while the program runs, and their
// restoration on every way out (exit, Ctrl+C or Ctrl+Break in text mode, the console closed, the
// user logging off), and the program's messages on standard error. The window is the one screen
// here, so nothing draws in the console.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "console.h"
#include "thread.h"

namespace platform {

namespace {

bool started = false;
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD saved_input_mode = 0;
bool input_is_console = false;
bool output_is_console = false;
std::atomic<bool> break_key{true};

DWORD raw_input_mode() {
    DWORD mode = saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    // With processed input Ctrl+C is the console's break; without it, the key code 3.
    if (break_key)
        mode |= ENABLE_PROCESSED_INPUT;
    else
        mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
    return mode;
}

void restore_console() {
    if (input_is_console) SetConsoleMode(input, saved_input_mode);
}

// Ctrl+C (in text mode), Ctrl+Break, the console closed, the user logging off or the system
// shutting down; on a thread of its own. Returning FALSE lets the console's own handling end the
// process.
BOOL WINAPI on_console_event(DWORD) {
    restore_console();
    return FALSE;
}

// Lines for standard error, written by a thread of their own: Windows has no write to a pipe that
// returns when the pipe is full, and a pipe nobody reads would hold the program for ever. What the
// thread has not taken yet waits here, up to a limit; a line past it is dropped. Never destroyed:
// the thread may be held in a write when the program ends.
class ErrorLines {
  public:
    void put(std::string_view line) {
        std::lock_guard<std::mutex> hold(lock_);
        if (waiting_.size() + line.size() > kLimit) return;
        if (!writer_started_) {
            writer_started_ = true;
            // Without a thread of its own, no line is written at all rather than one that may wait.
            Thread writer;
            std::string reason;
            const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
            writer_running_ = writer.start([this, error] { write_lines(error); }, reason);
            if (writer_running_) {
                writer.detach();
                std::atexit([] { lines().finish(); });
            }
        }
        if (!writer_running_) return;
        waiting_ += line;
        changed_.notify_all();
    }

    static ErrorLines& lines() {
        static ErrorLines& kept = *new ErrorLines;
        return kept;
    }

  private:
    static constexpr std::size_t kLimit = 4096;
    static constexpr std::chrono::milliseconds kStuck{100};

    void write_lines(HANDLE error) {
        std::string taken;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [&] { return !waiting_.empty(); });
            taken.swap(waiting_);
            writing_ = true;
            hold.unlock();
            std::size_t done = 0;
            DWORD wrote = 0;
            while (done < taken.size() &&
                   WriteFile(error, taken.data() + done, static_cast<DWORD>(taken.size() - done), &wrote,
                             nullptr) &&
                   wrote > 0)
                done += wrote;
            taken.clear();
            hold.lock();
            writing_ = false;
            ++writes_;
            changed_.notify_all();
        }
    }

    // At exit, the lines still waiting are written while standard error takes them; once one write
    // has waited for a moment, nobody reads it and the program ends without them.
    void finish() {
        std::unique_lock<std::mutex> hold(lock_);
        const auto written = [&] { return waiting_.empty() && !writing_; };
        for (;;) {
            const std::uint64_t before = writes_;
            if (changed_.wait_for(hold, kStuck, written)) return;
            if (writing_ && writes_ == before) return;
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::string waiting_;
    bool writing_ = false;
    bool writer_started_ = false;
    bool writer_running_ = false;
    std::uint64_t writes_ = 0;
};

} // namespace

void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) != -1) continue;
        const int opened = _open("NUL", _O_RDWR | _O_BINARY);
        if (opened >= 0 && opened != fd) {
            _dup2(opened, fd);
            _close(opened);
        }
    }
}

void console_start() {
    if (started) return;
    started = true;
    open_standard_descriptors();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    input_is_console = GetConsoleMode(input, &saved_input_mode) != 0;
    DWORD output_mode = 0;
    output_is_console = GetConsoleMode(output, &output_mode) != 0;
    std::atexit(restore_console);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    if (input_is_console) SetConsoleMode(input, raw_input_mode());
}

void console_restore_now() {
    restore_console();
}

void console_end_now(const char* line, int status) {
    restore_console();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    _exit(status);
}

void console_break_key(bool enabled) {
    break_key = enabled;
    if (input_is_console) SetConsoleMode(input, raw_input_mode());
}

void console_clear() {
    if (!output_is_console) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(output, home);
}

// With the line end standard error's text mode would give it.
void console_message(std::string_view message) {
    ErrorLines::lines().put("zize: " + std::string(message) + "\r\n");
}

} // namespace platform
