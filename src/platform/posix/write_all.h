// SPDX-License-Identifier: GPL-2.0-or-later
// The one loop that writes a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

namespace platform {

// Writes all `size` bytes, again after an interruption, and on a non-blocking file that is full
// once it has room; false, errno saying why, when the file takes no more (ENOSPC where a write
// wrote nothing). Calls write() and poll() alone, so it is safe at any moment, in a signal handler
// too.
bool write_all(int fd, const void* bytes, std::size_t size);

// The same, but before each write asks `go_on()`, and once it says no, stops there as if done.
bool write_all_while(int fd, const void* bytes, std::size_t size, bool (*go_on)(const void*),
                     const void* context);

// Writes of the `size` bytes what a non-blocking file takes now, again after an interruption, and
// returns how many it took; never waits. Calls write() alone, so it is safe in a signal handler.
std::size_t write_now(int fd, const void* bytes, std::size_t size);

} // namespace platform
