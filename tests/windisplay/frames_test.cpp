/*
 * Checks the frame counters of the animated symbols and the cell test of a reel. Each next
 * function takes the frame on show and returns the one after it, wrapping to the first. cellofreel
 * tells whether a cell number lies on a given reel.
 */
#include <gtest/gtest.h>
#include <vector>

#include "windisplay/core/frames.h"

namespace tarvos::windisplay {
namespace {

TEST(Frames, TheScatterTurnsThroughElevenFramesNeverTwelve) {
    i16 frame = 0;
    std::vector<i16> seen;
    for (int i = 0; i < 23; ++i)
        seen.push_back(frame = nextscatterframe(frame));
    const std::vector<i16> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1};
    EXPECT_EQ(seen, expected);
}

TEST(Frames, TheWildTurnsThroughSixFrames) {
    i16 frame = 0;
    std::vector<i16> seen;
    for (int i = 0; i < 8; ++i)
        seen.push_back(frame = nextwildframe(frame));
    EXPECT_EQ(seen, (std::vector<i16>{1, 2, 3, 4, 5, 6, 1, 2}));
}

TEST(Frames, EachMultiplierCyclesItsFourLabelsFromTheFirst) {
    struct Case {
        i16 multiplier, last;
    };
    for (const Case c : {Case{2, 10}, Case{3, 14}, Case{5, 18}, Case{10, 22}}) {
        ASSERT_EQ(multlastof(c.multiplier), c.last);
        i16 frame = c.last; // as the multiplier draw leaves it
        std::vector<i16> seen;
        for (int i = 0; i < 6; ++i)
            seen.push_back(frame = nextmultframe(frame, c.last));
        // For multiplier 3 the last label is 14, so the cycle is 11, 12, 13, 14, and from the 14
        // the draw leaves it starts at 11.
        const i16 first = static_cast<i16>(c.last - 3);
        EXPECT_EQ(seen,
                  (std::vector<i16>{first, i16(first + 1), i16(first + 2), c.last, first, i16(first + 1)}))
            << c.multiplier;
    }
    EXPECT_EQ(multlastof(1), 0);
}

TEST(Frames, APositionOutsideItsReelIsNoCellOfIt) {
    EXPECT_TRUE(cellofreel(2, 4));
    EXPECT_TRUE(cellofreel(4, 12));
    EXPECT_FALSE(cellofreel(2, 7));
    EXPECT_FALSE(cellofreel(1, 0));
    EXPECT_FALSE(cellofreel(6, 13));
}

} // namespace
} // namespace tarvos::windisplay
