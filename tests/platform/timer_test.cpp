/*
 * Checks Timer against a VirtualClock. A new timer is disabled and registers nothing with the
 * clock. A started timer with no handler keeps running through its ticks. A handler that replaces
 * itself finishes its own run before the replacement takes over.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/virtual_clock.h"

using tarvos::platform::Timer;
using tarvos::support::VirtualClock;

namespace {

TEST(Timer, StartsStoppedAndKeepsItsInterval) {
    VirtualClock clock;
    Timer timer(clock, 600);
    EXPECT_FALSE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 600);
    EXPECT_EQ(clock.activeTimerCount(), 0u);
}

TEST(Timer, ATimerWithoutAHandlerTicksHarmlessly) {
    VirtualClock clock;
    Timer timer(clock, 100);
    timer.start();
    clock.advance(300);
    EXPECT_TRUE(timer.isEnabled());
}

TEST(Timer, AHandlerThatReplacesItselfFinishesAndTheNewOneTakesOver) {
    VirtualClock clock(0, 0);
    std::vector<int> seen;
    Timer timer(clock, 100);
    timer.setOnTick([&] {
        timer.setOnTick([&] { seen.push_back(2); });
        seen.push_back(1); // still running: the old handler was kept alive
    });
    timer.start();
    // The ticks at 100 and 200 run the first handler and then its replacement, so each pushes
    // exactly once.
    clock.advance(200);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

} // namespace
