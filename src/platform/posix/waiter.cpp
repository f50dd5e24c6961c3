// SPDX-License-Identifier: GPL-2.0-or-later
// A Waiter is a wake pipe waited on alone.
#include "waiter.h"

#include "wake_pipe.h"

namespace platform {

struct Waiter::System {
    WakePipe pipe;
};

Waiter::Waiter() : system_(std::make_unique<System>()) {}
Waiter::~Waiter() = default;

void Waiter::wake() const {
    system_->pipe.wake();
}

void Waiter::wait(int timeout_ms) const {
    system_->pipe.wait_readable(-1, timeout_ms);
}

bool Waiter::made(std::string& reason) const {
    return system_->pipe.made(reason);
}

} // namespace platform
