// SPDX-License-Identifier: GPL-2.0-or-later
// The one loop that writes a whole buffer: a write interrupted by a signal before it wrote
// anything is made again, a non-blocking file that is full is written on once it has room, and
// everything arrives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "posix/write_all.h"

namespace platform {
namespace {

void on_signal(int) {}

TEST(WriteAll, AWriteInterruptedBeforeItWroteAnythingIsMadeAgain) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The pipe is filled first, so that the write blocks at once and the signal finds it
    // waiting with nothing written: without SA_RESTART, write() then fails with EINTR.
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    std::size_t filled = 0;
    const char block[4096] = {};
    for (ssize_t n; (n = write(ends[1], block, sizeof block)) > 0;)
        filled += static_cast<std::size_t>(n);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);

    struct sigaction interrupt {};
    struct sigaction previous {};
    interrupt.sa_handler = on_signal;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGUSR1, &interrupt, &previous);

    const std::string bytes(100000, 'z');
    const pthread_t writer = pthread_self();
    std::size_t read_back = 0;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(writer, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char got[4096];
        while (read_back < filled + bytes.size()) {
            const ssize_t n = read(ends[0], got, sizeof got);
            if (n <= 0) break;
            read_back += static_cast<std::size_t>(n);
        }
    });
    const bool written = write_all(ends[1], bytes.data(), bytes.size());
    close(ends[1]);
    other.join();
    close(ends[0]);
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(written);
    EXPECT_EQ(read_back, filled + bytes.size());
}

TEST(WriteAll, ANonBlockingFileThatIsFullIsWrittenOnOnceItHasRoom) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string bytes(300000, 'z'); // several times what the pipe holds
    std::size_t read_back = 0;
    std::thread reader([&] {
        // Nothing read for a while: the pipe fills and the writes fail with EAGAIN.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char got[4096];
        for (ssize_t n; (n = read(ends[0], got, sizeof got)) > 0;)
            read_back += static_cast<std::size_t>(n);
    });
    const bool written = write_all(ends[1], bytes.data(), bytes.size());
    close(ends[1]);
    reader.join();
    close(ends[0]);

    EXPECT_TRUE(written);
    EXPECT_EQ(read_back, bytes.size());
}

TEST(WriteNow, AFullNonBlockingFileTakesWhatItHasRoomForAndNothingWaits) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string bytes(300000, 'z'); // several times what the pipe holds
    const std::size_t taken = write_now(ends[1], bytes.data(), bytes.size());
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, bytes.size());
    EXPECT_EQ(write_now(ends[1], bytes.data(), bytes.size()), 0u) << "a full pipe takes nothing";
    close(ends[1]);
    std::size_t read_back = 0;
    char got[4096];
    for (ssize_t n; (n = read(ends[0], got, sizeof got)) > 0;)
        read_back += static_cast<std::size_t>(n);
    close(ends[0]);
    EXPECT_EQ(read_back, taken);
}

TEST(WriteAll, AFileThatTakesNoMoreIsAFailure) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const char byte = 'z';
    EXPECT_FALSE(write_all(ends[1], &byte, 1));
    EXPECT_EQ(errno, EPIPE);
    sigaction(SIGPIPE, &previous, nullptr);
    close(ends[1]);
}

// What write_all_while is told: how many writes it may make, and how many times it asked.
int writes_allowed = 0;
int questions = 0;

bool allowed_so_far(const void*) {
    return questions++ < writes_allowed;
}

// A write that a stop cut off (with the way back) is not taken up again: what was written before
// the answer was no stays, nothing after it is written, and it is no failure.
TEST(WriteAll, WhileStopsBeforeTheFirstWriteItIsToldNotToMake) {
    for (int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        const std::string bytes(300000, 'z'); // more than the pipe holds: one write fills it
        writes_allowed = allowed;
        questions = 0;
        EXPECT_TRUE(write_all_while(ends[1], bytes.data(), bytes.size(), allowed_so_far, nullptr));
        std::size_t held = 0;
        char got[4096];
        for (ssize_t n; (n = read(ends[0], got, sizeof got)) > 0;)
            held += static_cast<std::size_t>(n);
        close(ends[0]);
        close(ends[1]);
        EXPECT_EQ(questions, allowed + 1);
        if (allowed == 0)
            EXPECT_EQ(held, 0U);
        else
            EXPECT_TRUE(held > 0 && held < bytes.size()) << held;
    }
}

} // namespace
} // namespace platform
