// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console the program was started in: its modes while the program runs, and their
// restoration on every way out (exit, Ctrl+C or Ctrl+Break in text mode, the console closed, the
// user logging off). The window is the one screen here, so nothing draws in the console.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "console.h"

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

// The line is written as it is: a pipe's reader on Windows is the console's or a program's that
// reads it, and the console always takes it.
void console_message(std::string_view message) {
    std::fprintf(stderr, "zize: %.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace platform
