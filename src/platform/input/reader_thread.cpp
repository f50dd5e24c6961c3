// SPDX-License-Identifier: GPL-2.0-or-later
#include "reader_thread.h"

#include <string>
#include <utility>

#include "console.h"
#include "key_queue.h"
#include "thread.h"

namespace platform {

bool start_reader_thread(std::function<void()> read, KeyQueue& queue) {
    Thread reader;
    std::string reason;
    if (reader.start(std::move(read), reason)) {
        reader.detach();
        return true;
    }
    console_message("no thread can be started to read the terminal's keys: " + reason);
    queue.end_input();
    return false;
}

// The reader thread puts the codes in the queue and ends its input, so waiting for either is the
// queue's wait.
bool console_wait(KeyQueue& queue, int timeout_ms) {
    return queue.wait(timeout_ms);
}

} // namespace platform
