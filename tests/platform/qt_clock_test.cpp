#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "platform/clock.h"
#include "platform/qt_clock.h"

using tarvos::platform::QtClock;
using tarvos::platform::Timer;

namespace {

// The real event loop: these check order and nesting, never how long anything took.
struct QtClockTest : ::testing::Test {
    int argc = 1;
    char name[8] = "tarvos";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QtClock clock;
};

TEST_F(QtClockTest, ATickIsNeverReenteredByTheEventPassesItRuns) {
    int depth = 0, deepest = 0, ticks = 0;
    Timer timer(clock, 5);
    timer.setOnTick([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        for (int i = 0; i < 4; ++i) {
            clock.sleep(6);
            clock.doEvents();
        }
        --depth;
        if (++ticks == 3) {
            timer.stop();
            app.quit();
        }
    });
    timer.start();
    app.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(deepest, 1);
}

TEST_F(QtClockTest, PostedCallsRunAfterTheCurrentHandlerNotInsideIt) {
    std::vector<std::string> order;
    clock.post([&] {
        clock.post([&] {
            order.push_back("second");
            app.quit();
        });
        order.push_back("first");
    });
    app.exec();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(QtClockTest, ATimerStoppedInItsOwnTickStaysStopped) {
    int ticks = 0;
    Timer timer(clock, 1);
    timer.setOnTick([&] {
        ++ticks;
        timer.stop();
    });
    Timer end(clock, 30, [&] { app.quit(); });
    timer.start();
    end.start();
    app.exec();
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtClockTest, TimeOnlyMovesForward) {
    const auto before = clock.nowMs();
    clock.sleep(3);
    EXPECT_GE(clock.nowMs(), before + 3);
    EXPECT_EQ(clock.wholeSeconds(), clock.nowMs() / 1000);
}

// The sleep wakes early and waits out the rest on the clock: it must never end before its time, at
// any length and wherever the deadline falls within a second.
TEST_F(QtClockTest, ASleepNeverEndsBeforeItsTime) {
    using std::chrono::steady_clock;
    for (int ms : {1, 2, 4, 7, 12, 15})
        for (int round = 0; round < 8; ++round) {
            const auto start = steady_clock::now();
            clock.sleep(ms);
            EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms << " ms";
        }
}

// A sleep until a deadline ends on it, never before, on the same clock nowUs() reads: a run of deadlines
// whole and half milliseconds apart, as the frames of the reels have, and one already reached among them.
TEST_F(QtClockTest, ASleepUntilADeadlineNeverEndsBeforeIt) {
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    const std::int64_t zero = clock.nowUs();
    std::int64_t due = zero;
    for (int us : {1000, 500, 2000, 0, 3500, 7000, 12000, 7500, 1000}) {
        due += us;
        clock.sleepUntilUs(due);
        EXPECT_GE(clock.nowUs(), due) << due - zero << " us";
    }
    // nowUs() is whole microseconds since a start within the first of them.
    EXPECT_GT(steady_clock::now() - start, std::chrono::microseconds(due - zero - 1));
}

} // namespace

TEST_F(QtClockTest, AWaitForEventsRunsPostsAndTicksAndThenReturns) {
    bool posted = false;
    int ticks = 0;
    Timer timer(clock, 1);
    timer.setOnTick([&] { ++ticks; });
    timer.start();
    clock.post([&] { posted = true; });
    const auto from = clock.nowMs();
    while (clock.nowMs() < from + 30)
        clock.waitForEvents(10);
    timer.stop();
    EXPECT_TRUE(posted);
    EXPECT_GT(ticks, 0);
}
