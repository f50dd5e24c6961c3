// SPDX-License-Identifier: GPL-2.0-or-later
// A thread of the platform's own (POSIX threads, which mingw-w64 has too). Where std::thread
// throws when the system has no thread to give (and so ends a program built without exceptions),
// starting one says whether it started and, if not, why.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Thread {
  public:
    Thread();
    // A thread neither joined nor detached is detached.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs `body` on a new thread. False, with the system's reason, when none can be started.
    bool start(std::function<void()> body, std::string& reason);
    // Waits for the thread to end.
    void join();
    // Leaves the thread to end on its own.
    void detach();

  private:
    struct System;
    std::unique_ptr<System> system_;
};

} // namespace platform
