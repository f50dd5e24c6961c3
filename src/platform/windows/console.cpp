// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console the program was started in: its modes while the program runs, and their
// restoration on every way out (exit, Ctrl+C or Ctrl+Break in text mode, the console closed, the
// user logging off); writing to it and its size, for a screen that draws in it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "console.h"
#include "windows/console_input.h"

namespace platform {

namespace {

bool started = false;
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD saved_input_mode = 0;
DWORD saved_output_mode = 0;
bool input_is_console = false;
bool output_is_console = false;
std::atomic<bool> break_key{true};

// What leaves the picture's screen, for a screen that draws in the console; written again on
// every way out, from whichever thread takes it.
std::mutex graphics_lock;
char leave_graphics[256];
std::size_t leave_length = 0;

std::atomic<void (*)()> resized_callback{nullptr};

DWORD raw_input_mode() {
    DWORD mode = saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    // With processed input Ctrl+C is the console's break; without it, the key code 3.
    if (break_key)
        mode |= ENABLE_PROCESSED_INPUT;
    else
        mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
    // Size changes come as input records, for a screen drawing in the console.
    return mode | ENABLE_WINDOW_INPUT;
}

void write_to_console(const char* bytes, std::size_t length) {
    while (length > 0) {
        DWORD wrote = 0;
        if (!WriteFile(output, bytes, static_cast<DWORD>(length), &wrote, nullptr) || wrote == 0) return;
        bytes += wrote;
        length -= wrote;
    }
}

void restore_console() {
    {
        std::lock_guard<std::mutex> hold(graphics_lock);
        write_to_console(leave_graphics, leave_length);
    }
    if (input_is_console) SetConsoleMode(input, saved_input_mode);
    if (output_is_console) SetConsoleMode(output, saved_output_mode);
}

// Runs on a thread of its own. Returning FALSE lets the console's own handling end the process.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: restore_console(); return FALSE;
    default: return FALSE;
    }
}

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
    output_is_console = GetConsoleMode(output, &saved_output_mode) != 0;
    // Control sequences, for a screen that draws in the console, where the console takes them.
    if (output_is_console) SetConsoleMode(output, saved_output_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    std::atexit(restore_console);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    if (input_is_console) SetConsoleMode(input, raw_input_mode());
}

void console_restore_now() {
    restore_console();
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

bool console_input_is_terminal() {
    return input_is_console;
}

bool console_output_is_terminal() {
    return output_is_console;
}

bool console_write(std::string_view bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD wrote = 0;
        if (!WriteFile(output, at, static_cast<DWORD>(std::min<std::size_t>(left, 1 << 20)), &wrote,
                       nullptr) ||
            wrote == 0)
            return false;
        at += wrote;
        left -= wrote;
    }
    return true;
}

// The console tells its size in cells only.
ConsoleSize console_size() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return {};
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1, 0, 0};
}

void console_on_resize(void (*resized)()) {
    resized_callback = resized;
}

void console_resized() {
    if (auto* resized = resized_callback.load()) resized();
}

// The console has no suspension to come back from, so `enter` and `resumed` are never needed.
void console_graphics_mode(std::string_view, std::string_view leave, void (*)()) {
    std::lock_guard<std::mutex> hold(graphics_lock);
    leave_length = std::min(leave.size(), sizeof leave_graphics);
    std::memcpy(leave_graphics, leave.data(), leave_length);
}

// A console that takes control sequences takes xterm's; it says nothing of its colours.
const TerminalDescription& terminal_description() {
    static const TerminalDescription described{"\x1b[?1049h", "\x1b[?1049l", "\x1b[?25l",
                                               "\x1b[?25h",   true,          0};
    return described;
}

} // namespace platform
