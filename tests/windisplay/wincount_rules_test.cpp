/*
 * Checks the pure win-count rules: the step chosen for each value reached, the values a count
 * shows on its way up to a win, and how many ticks it takes to end. `counttick` takes the value
 * and step by reference, so each call moves them on. Each call returns a `CountTick` holding the
 * figure to show and whether the count has ended. The tests also pin the odd cases: a winroll of
 * zero, a step of zero, and a sum past the 32-bit range.
 */
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "windisplay/core/wincount.h"

namespace tarvos::windisplay {
namespace {

// The values a count from 0 with step 1 reaches until it ends.
std::vector<i32> ladder(i32 win, i16 winroll = 1) {
    // The value and step live here and are updated in place by each `counttick` call, so they
    // carry over from one tick to the next.
    i32 value = 0;
    i16 step = 1;
    std::vector<i32> reached;
    // The cap keeps the loop finite for a count that never ends; no win used below needs close to
    // this many ticks.
    for (int tick = 0; tick < 10000; ++tick) {
        const CountTick t = counttick(value, step, win, winroll);
        // The ending tick is left out, so the vector holds only the values shown while climbing.
        if (t.ended) break;
        reached.push_back(t.shown);
    }
    return reached;
}

// Each pair is the last value of one band and the first of the next, so both sides of every
// boundary are checked; zero and negative values give a step of zero.
TEST(CountSteps, TheStepIsChosenByTheValueJustReached) {
    const std::vector<std::pair<i32, i16>> bounds{
        {100, 5},    {101, 10},   {120, 10},  {121, 15},  {150, 15},   {151, 40},
        {200, 40},   {201, 50},   {300, 50},  {301, 80},  {450, 80},   {451, 60},
        {600, 60},   {601, 100},  {700, 100}, {701, 150}, {1000, 150}, {1001, 200},
        {1500, 200}, {1501, 500}, {0, 0},     {-5, 0},    {1, 5},      {2000000, 500}};
    for (const auto &[reached, step] : bounds)
        EXPECT_EQ(countstepfor(reached), step) << reached;
}

// From 96 the step becomes 5, giving 101; from 101 it becomes 10, giving 111; and so on, until
// values past 1500 climb by 500.
TEST(WinCount, TheCountClimbsTheLadder) {
    std::vector<i32> expected;
    for (i32 v = 1; v <= 96; v += 5)
        expected.push_back(v);
    for (i32 v :
         {101, 111, 121, 136, 151, 191, 231, 281, 331, 411, 491, 551, 611, 711, 861, 1011, 1211, 1411, 1611})
        expected.push_back(v);
    for (i32 v = 2111; v < 4000; v += 500)
        expected.push_back(v);
    EXPECT_EQ(ladder(4000), expected);
}

// The tick count is the climbing values plus the ending tick. A win of 250 shows 20 values from 1
// to 96, then 101, 111, 121, 136, 151, 191 and 231, which is 27 values and 28 ticks. A win of 1
// ends at once, since the first sum of 0 + 1 already reaches it.
TEST(WinCount, TicksToTheEndFollowTheWin) {
    const std::vector<std::pair<i32, int>> cases{{1, 1},     {5, 2},     {100, 21},    {250, 28},
                                                 {1000, 36}, {5000, 46}, {100000, 236}};
    for (const auto &[win, ticks] : cases)
        EXPECT_EQ(static_cast<int>(ladder(win).size()) + 1, ticks) << win;
}

TEST(WinCount, TheEndShowsTheWinAndLeavesTheLastStep) {
    // 231 + 50 = 281 passes the win of 250. The tick shows the win itself, resets the value to 0
    // and keeps the step unchanged.
    i32 value = 281 - 50;
    i16 step = 50;
    const CountTick t = counttick(value, step, 250, 1);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.shown, 250);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(step, 50);
}

// A winroll of zero skips the climb from the very first call.
TEST(WinCount, WinrollZeroEndsAtTheFirstTick) {
    i32 value = 0;
    i16 step = 1;
    const CountTick t = counttick(value, step, 250, 0);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.shown, 250);
}

// `countstepfor(0)` is 0, so a value stuck at 0 keeps a zero step and never moves toward the win.
TEST(WinCount, AStepOfZeroNeverEndsACountBelowTheWin) {
    i32 value = 0;
    i16 step = 0;
    for (int tick = 0; tick < 100; ++tick) {
        const CountTick t = counttick(value, step, 40, 1);
        ASSERT_FALSE(t.ended);
        EXPECT_EQ(t.shown, 0);
    }
}

// The sum (max − 100) + 500 does not fit in 32 bits, so the value is kept. The count does not end
// either, even though the sum would pass the win.
TEST(WinCount, ASumBeyondThirtyTwoBitsLeavesTheValue) {
    i32 value = std::numeric_limits<i32>::max() - 100;
    i16 step = 500;
    const CountTick t = counttick(value, step, std::numeric_limits<i32>::max(), 1);
    EXPECT_FALSE(t.ended);
    EXPECT_EQ(t.shown, std::numeric_limits<i32>::max() - 100);
}

} // namespace
} // namespace tarvos::windisplay
