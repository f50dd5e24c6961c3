// SPDX-License-Identifier: GPL-2.0-or-later
#include "posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool write_all(int fd, const void* bytes, std::size_t size) {
    return write_all_while(
        fd, bytes, size, [](const void*) { return true; }, nullptr);
}

// True means that every byte was written or that `go_on` said no; the result does not tell the two
// apart.
bool write_all_while(int fd, const void* bytes, std::size_t size, bool (*go_on)(const void*),
                     const void* context) {
    const auto* next = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size && go_on(context)) {
        const ssize_t wrote = ::write(fd, next + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A file left non-blocking (by another program sharing it) that is full: written on once
        // it takes more, as a blocking one would be.
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            // This waits without a limit, but a signal ends it, and the loop then asks `go_on`
            // again before writing.
            if (poll(&room, 1, -1) < 0 && errno != EINTR) return false;
            continue;
        }
        if (wrote <= 0) {
            // A write that returns 0 sets no errno, so the caller would read a stale one.
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        // After a short write the rest follows: 60 of 100 bytes taken leaves 40, from offset 60.
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::size_t write_now(int fd, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, next + done, size - done);
        // errno means something only after a negative result, so zero is tested apart; a full file
        // (EAGAIN) ends the loop.
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote == 0 || errno != EINTR)
            break;
    }
    return done;
}

} // namespace platform
