// SPDX-License-Identifier: GPL-2.0-or-later
// The key queue: codes in arrival order, the one that ends the program first, and the wake of
// whoever waits on each arrival.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input/key_queue.h"

namespace platform {
namespace {

std::vector<std::uint8_t> drain(KeyQueue& queue) {
    std::vector<std::uint8_t> codes;
    while (const auto code = queue.pop())
        codes.push_back(*code);
    return codes;
}

TEST(KeyQueue, EveryArrivalWakesWhoeverWaitsUntilTheWakeIsTakenAway) {
    KeyQueue queue;
    int wakes = 0;
    queue.set_wake([&wakes] { ++wakes; });
    queue.push({});
    EXPECT_EQ(wakes, 0) << "no codes, nothing to wake for";
    queue.push({'a', 'b'});
    queue.push_first(27);
    queue.end_input();
    EXPECT_EQ(wakes, 3);
    EXPECT_TRUE(queue.wait(0));
    EXPECT_EQ(drain(queue), (std::vector<std::uint8_t>{27, 'a', 'b'}));
    EXPECT_TRUE(queue.input_ended());

    queue.set_wake(nullptr);
    queue.push({'c'});
    EXPECT_EQ(wakes, 3);
    EXPECT_EQ(drain(queue), (std::vector<std::uint8_t>{'c'}));
}

} // namespace
} // namespace platform
