// SPDX-License-Identifier: GPL-2.0-or-later
#include "wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

WakePipe::WakePipe() {
    if (pipe(ends_) != 0) {
        error_ = errno;
        // The other methods take -1 to mean that there is no pipe.
        ends_[0] = ends_[1] = -1;
        return;
    }
    // Non-blocking, so that wake() never waits on a full pipe and the drain in wait_readable()
    // ends once the pipe is empty.
    for (int fd : ends_) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

WakePipe::~WakePipe() {
    for (int fd : ends_)
        if (fd >= 0) close(fd);
}

void WakePipe::wake() const {
    if (ends_[1] < 0) return;
    const char byte = 1;
    // A full pipe already holds a wake.
    [[maybe_unused]] const ssize_t written = write(ends_[1], &byte, 1);
}

bool WakePipe::made(std::string& reason) const {
    if (ends_[0] >= 0) return true;
    reason = std::strerror(error_);
    return false;
}

// True only when `fd` itself has an event: a wake alone, a timeout or an interrupted poll gives
// false. poll skips a negative `fd`, which leaves just the pipe to wait on.
bool WakePipe::wait_readable(int fd, int timeout_ms) const {
    pollfd ready[2] = {{fd, POLLIN, 0}, {ends_[0], POLLIN, 0}};
    if (poll(ready, ends_[0] >= 0 ? 2 : 1, timeout_ms) <= 0) return false;
    if (ready[1].revents != 0) {
        char drained[64];
        while (read(ends_[0], drained, sizeof drained) > 0) {
        }
    }
    return ready[0].revents != 0;
}

} // namespace platform
