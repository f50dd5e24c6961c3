// SPDX-License-Identifier: GPL-2.0-or-later
// Standard input's keys, read on a thread of their own so that keys typed ahead are never lost
// while the program draws: from the console, its key events; from a pipe or a file, bytes
// through the terminal decoder. A read of a pipe cannot time out, so a second thread reads the
// bytes and the decoder waits on them with the escape time-out, as on a terminal.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

#include "console.h"
#include "input/key_queue.h"
#include "input/reader_thread.h"
#include "input/terminal_input.h"
#include "windows/console_keys.h"

namespace platform {

namespace {

constexpr std::size_t kBytesLimit = 4096;

// The console's events are read only once it has them: a read left waiting in the console when
// the program ends would keep taking its keys, and the shell after the program would get none.
void read_console(HANDLE input, KeyQueue& queue) {
    TerminalInput input_room(queue);
    std::vector<std::uint8_t> codes;
    INPUT_RECORD records[64];
    for (;;) {
        input_room.wait_for_room();
        DWORD waiting = 0;
        if (WaitForSingleObject(input, INFINITE) != WAIT_OBJECT_0 ||
            !GetNumberOfConsoleInputEvents(input, &waiting)) {
            queue.end_input();
            return;
        }
        if (waiting == 0) continue;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, records, std::min<DWORD>(waiting, std::size(records)), &got)) {
            queue.end_input();
            return;
        }
        codes.clear();
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            const ConsoleKey pressed{key.wVirtualScanCode, key.wVirtualKeyCode,
                                     static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState};
            for (WORD n = 0; n < key.wRepeatCount; ++n)
                console_key_codes(pressed, codes);
        }
        queue.push(codes);
    }
}

// What the byte reader has read and the decoder not yet taken.
struct Bytes {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::uint8_t> waiting;
    bool ended = false;
};

void read_bytes(HANDLE input, Bytes& bytes) {
    std::uint8_t buffer[256];
    for (;;) {
        DWORD got = 0;
        const bool read = ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0;
        std::unique_lock<std::mutex> hold(bytes.lock);
        if (!read) {
            bytes.ended = true;
            bytes.changed.notify_all();
            return;
        }
        bytes.waiting.insert(bytes.waiting.end(), buffer, buffer + got);
        bytes.changed.notify_all();
        bytes.changed.wait(hold, [&] { return bytes.waiting.size() < kBytesLimit; });
    }
}

void decode_bytes(HANDLE input, KeyQueue& queue) {
    // Never destroyed: the reader may still be blocked in a read when the program ends.
    Bytes& bytes = *new Bytes;
    if (!start_reader_thread([input, &bytes] { read_bytes(input, bytes); }, queue)) return;
    TerminalInput terminal(queue);
    std::vector<std::uint8_t> taken;
    for (;;) {
        terminal.wait_for_room();
        std::unique_lock<std::mutex> hold(bytes.lock);
        const auto ready = [&] { return !bytes.waiting.empty() || bytes.ended; };
        const int wait_ms = terminal.wait_ms();
        if (wait_ms < 0)
            bytes.changed.wait(hold, ready);
        else if (!bytes.changed.wait_for(hold, std::chrono::milliseconds(wait_ms), ready)) {
            hold.unlock();
            terminal.timed_out();
            continue;
        }
        taken.assign(bytes.waiting.begin(), bytes.waiting.end());
        bytes.waiting.clear();
        const bool ended = bytes.ended;
        bytes.changed.notify_all();
        hold.unlock();
        terminal.take(taken.data(), taken.size());
        if (ended) {
            terminal.ended();
            return;
        }
    }
}

void read_input(KeyQueue& queue) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode))
        read_console(input, queue);
    else
        decode_bytes(input, queue);
}

} // namespace

bool start_terminal_reader(KeyQueue& queue) {
    static const bool started = start_reader_thread([&queue] { read_input(queue); }, queue);
    return started;
}

} // namespace platform
