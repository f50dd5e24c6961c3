// SPDX-License-Identifier: GPL-2.0-or-later
// The colour a pixel of a smaller picture shows, from the votes of the page pixels in it.
#include <gtest/gtest.h>

#include <array>

#include "present/votes.h"

namespace {

TEST(Votes, TheColourDrawnMostOtherThanBlack) {
    const struct {
        std::array<int, 16> votes;
        int shown;
    } cases[] = {
        {{}, 0},                                             // nothing at all
        {{100}, 0},                                          // black alone
        {{100, 0, 0, 1}, 3},                                 // one lit pixel among a hundred black
        {{0, 2, 0, 0, 0, 0, 0, 0, 0, 3}, 9},                 // the most
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}, 14}, // a tie goes to the higher colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::colour_by_votes(c.votes.data()), c.shown) << c.shown;
}

} // namespace
