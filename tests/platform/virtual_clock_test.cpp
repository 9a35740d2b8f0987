/*
 * Pins down how VirtualClock schedules Timer ticks, sleeps, event passes and posted calls. Time
 * moves only through advance, sleep and the cost of each doEvents pass. advance runs due ticks as
 * it passes them, while sleep only moves the clock and leaves due timers for the next event pass.
 * A late timer ticks once and counts its next interval from the instant that tick ran. A timer
 * whose handler is still running is skipped by the passes that handler makes. Calls posted during
 * a pass wait for a later one.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/virtual_clock.h"

using tarvos::platform::Timer;
using tarvos::support::VirtualClock;

namespace {

// A clock whose event passes take no time, so the expected instants are exact.
struct VirtualClockTest : ::testing::Test {
    // Starting at instant 0, a timer of interval 100 first ticks at 100.
    VirtualClock clock{0, 0};
    std::vector<std::int64_t> ticks; // virtual instants of the ticks seen
};

TEST_F(VirtualClockTest, TicksFireAtTheirDueTimesWhileTheLoopRuns) {
    // The third constructor argument is the tick handler, the same thing setOnTick installs later.
    Timer timer(clock, 100, [&] { ticks.push_back(clock.nowMs()); });
    timer.start();
    // advance runs the ticks due at 100, 200 and 300 on its way and stops at 350, with the next
    // tick still 50 ms off.
    clock.advance(350);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(clock.nowMs(), 350);
}

TEST_F(VirtualClockTest, SleepHoldsTimersUntilTheNextEventPass) {
    Timer timer(clock, 100, [&] { ticks.push_back(clock.nowMs()); });
    timer.start();
    // sleep moves the clock to 350 without giving the timer a chance to run, so nothing is
    // recorded yet.
    clock.sleep(350);
    EXPECT_TRUE(ticks.empty());
    clock.doEvents();
    // Three intervals went by, yet the held timer ticks once: a late tick is delayed, not repeated.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{350}));
    // A second pass at the same instant adds nothing, because the tick at 350 set the next due
    // time to 450.
    clock.doEvents();
    EXPECT_EQ(ticks.size(), 1u);
    clock.advance(100);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{350, 450}));
}

TEST_F(VirtualClockTest, ATickThatTakesLongerThanItsIntervalDelaysTheNextInsteadOfDoublingIt) {
    Timer timer(clock, 100, [&] {
        ticks.push_back(clock.nowMs());
        clock.sleep(150); // the line flash holds the window in each tick
    });
    timer.start();
    clock.advance(600);
    // 100 ends at 250 (tick due at 200 is late, runs once at 250), 300 ends at 450, 400 late -> 450 ...
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 250, 400, 550}));
}

// Each tick sleeps and pumps events for 50 ms, five times its 10 ms interval, so the timer is
// overdue inside every one of its own passes. deepest staying 1 shows the clock does not run a
// timer whose handler is on the stack.
TEST_F(VirtualClockTest, ATickIsNeverReenteredByTheEventPassesItRuns) {
    int depth = 0;
    int deepest = 0;
    Timer timer(clock, 10, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        for (int i = 0; i < 5; ++i) {
            clock.sleep(10);
            clock.doEvents();
        }
        --depth;
    });
    timer.start();
    clock.advance(200);
    EXPECT_EQ(deepest, 1);
}

TEST_F(VirtualClockTest, OtherTimersTickInsideTheEventPassesOfARunningTick) {
    std::vector<std::string> seen;
    Timer inner(clock, 20, [&] { seen.push_back("inner@" + std::to_string(clock.nowMs())); });
    Timer outer(clock, 100, [&] {
        seen.push_back("outer@" + std::to_string(clock.nowMs()));
        inner.start();
        for (int i = 0; i < 3; ++i) {
            clock.sleep(20);
            clock.doEvents();
        }
        inner.stop();
    });
    outer.start();
    clock.advance(100);
    // The outer tick's sleeps carry the clock to 160, past advance's target of 100, and inner
    // ticks from those passes. Stopping inner before the handler returns keeps it from ticking
    // again.
    EXPECT_EQ(seen, (std::vector<std::string>{"outer@100", "inner@120", "inner@140", "inner@160"}));
}

TEST_F(VirtualClockTest, ATimerStartedInsideATickRunsOnItsOwnSchedule) {
    Timer second(clock, 50, [&] { ticks.push_back(clock.nowMs()); });
    Timer first(clock, 100, [&] {
        first.stop();
        second.start();
    });
    first.start();
    clock.advance(260);
    // first fires once at 100 and stops itself. second, started at 100, ticks at 150, 200 and 250,
    // and its next tick at 300 lies past 260.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{150, 200, 250}));
    EXPECT_FALSE(first.isEnabled());
}

TEST_F(VirtualClockTest, ATimerStoppedAndRestartedInItsOwnTickCountsAFreshInterval) {
    Timer timer(clock, 100);
    timer.setOnTick([&] {
        ticks.push_back(clock.nowMs());
        clock.sleep(30);
        timer.stop();
        timer.start();
    });
    timer.start();
    clock.advance(400);
    // Each tick sleeps 30 ms and then restarts, so the next due time counts from the restart: 100,
    // then 130+100=230, then 260+100=360. The following one, 490, is past 400.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 230, 360}));
}

TEST_F(VirtualClockTest, EnablingARunningTimerKeepsItsCountdown) {
    Timer timer(clock, 100, [&] { ticks.push_back(clock.nowMs()); });
    timer.start();
    clock.advance(60);
    // The due time stays at 100, so only one tick has run by 120.
    timer.setEnabled(true);
    clock.advance(60);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100}));
}

TEST_F(VirtualClockTest, ADestroyedTimerNeverTicksAgain) {
    {
        Timer timer(clock, 100, [&] { ticks.push_back(clock.nowMs()); });
        timer.start();
        clock.advance(150);
    }
    clock.advance(500);
    EXPECT_EQ(ticks.size(), 1u);
    // Leaving the scope after the tick at 100 destroys the timer, and the count of 0 shows the
    // clock no longer holds it.
    EXPECT_EQ(clock.activeTimerCount(), 0u);
}

TEST_F(VirtualClockTest, PostedCallsRunAfterTheCurrentHandlerNotInsideIt) {
    std::vector<std::string> order;
    Timer timer(clock, 100);
    timer.setOnTick([&] {
        // Stopping keeps the timer quiet while advance still drains the posted call after the
        // handler has returned.
        timer.stop();
        clock.post([&] { order.push_back("posted"); });
        order.push_back("handler end");
    });
    timer.start();
    clock.advance(100);
    EXPECT_EQ(order, (std::vector<std::string>{"handler end", "posted"}));
}

TEST_F(VirtualClockTest, AnEventPassRunsTheCallsQueuedBeforeItAndLeavesNewOnesForTheNext) {
    std::vector<int> order;
    clock.post([&] {
        order.push_back(1);
        clock.post([&] { order.push_back(2); });
    });
    clock.doEvents();
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(clock.pendingPostCount(), 1u);
    // runPending runs the call that the first pass's call posted and left queued.
    clock.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(VirtualClockTest, TimersDueAtTheSameInstantTickInTheOrderTheyWereStarted) {
    std::vector<char> order;
    Timer a(clock, 100, [&] { order.push_back('a'); });
    Timer b(clock, 100, [&] { order.push_back('b'); });
    // b is started first, so at the shared instant 100 it ticks first. The order follows start,
    // not construction.
    b.start();
    a.start();
    clock.advance(100);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

TEST(VirtualClock, EachEventPassTakesItsCostSoAWaitThatLetsEventsRunEnds) {
    // Starts at 1500 ms and each pass costs 1 ms. wholeSeconds begins at 1, so the loop runs until
    // 4000 ms, which takes 2500 passes.
    VirtualClock clock(1500, 1);
    const std::int64_t start = clock.wholeSeconds();
    int passes = 0;
    while (clock.wholeSeconds() < start + 3) {
        clock.doEvents();
        ++passes;
    }
    EXPECT_EQ(clock.nowMs(), 4000);
    EXPECT_EQ(passes, 2500);
}

TEST(VirtualClock, AProgramEndThrownFromATickLeavesTheClockUsable) {
    VirtualClock clock(0, 0);
    int ticks = 0;
    Timer timer(clock, 100, [&] {
        ++ticks;
        if (ticks == 1) throw std::runtime_error("end");
    });
    timer.start();
    // The exception escapes advance at instant 100. The timer stays scheduled, so the next advance
    // delivers its second tick at 200.
    EXPECT_THROW(clock.advance(100), std::runtime_error);
    clock.advance(100);
    EXPECT_EQ(ticks, 2);
}

} // namespace
