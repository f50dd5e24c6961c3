// SPDX-License-Identifier: GPL-2.0-or-later
// A Waiter is an auto-reset event: a wake sets it, the wait takes it.
#include "waiter.h"

#include <windows.h>

namespace platform {

struct Waiter::System {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD error = event == nullptr ? GetLastError() : 0;
    ~System() {
        if (event != nullptr) CloseHandle(event);
    }
};

Waiter::Waiter() : system_(std::make_unique<System>()) {}
Waiter::~Waiter() = default;

void Waiter::wake() const {
    if (system_->event != nullptr) SetEvent(system_->event);
}

void Waiter::wait(int timeout_ms) const {
    const DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    if (system_->event != nullptr)
        WaitForSingleObject(system_->event, wait);
    else
        Sleep(wait);
}

bool Waiter::made(std::string& reason) const {
    if (system_->event != nullptr) return true;
    reason = "error " + std::to_string(system_->error);
    return false;
}

} // namespace platform
