// SPDX-License-Identifier: GPL-2.0-or-later
#include "thread.h"

#include <pthread.h>

#include <cstring>

namespace platform {

namespace {

void* run(void* body) {
    // Takes back the ownership start() gave up, so the function and all it captured are destroyed
    // on this thread once the call returns.
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return nullptr;
}

} // namespace

struct Thread::System {
    pthread_t id;
};

Thread::Thread() = default;

Thread::~Thread() {
    detach();
}

bool Thread::start(std::function<void()> body, std::string& reason) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    system_ = std::make_unique<System>();
    if (const int failed = pthread_create(&system_->id, nullptr, run, owned.get()); failed != 0) {
        system_.reset();
        reason = std::strerror(failed);
        return false;
    }
    // Only after pthread_create succeeds does run() own the body; on failure `owned` still frees
    // it here.
    owned.release();
    return true;
}

void Thread::join() {
    // Without a started thread this does nothing, as does a second call.
    if (system_) pthread_join(system_->id, nullptr);
    system_.reset();
}

void Thread::detach() {
    if (system_) pthread_detach(system_->id);
    system_.reset();
}

} // namespace platform
