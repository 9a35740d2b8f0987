// A clock whose time moves only when a test (or a wait of the game) moves it. Timers fire in
// virtual time, so a whole free-spin series with its waits runs in milliseconds, the same way
// every time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/clock.h"

namespace tarvos::support {

class VirtualClock final : public platform::Clock {
public:
    // passCostMs: virtual time that one doEvents() pass takes, so that a loop that waits for the
    // clock while letting events run (the award wait) comes to an end. 0 makes passes take no time.
    explicit VirtualClock(std::int64_t startMs = 0, int passCostMs = 1);

    std::int64_t nowMs() const override { return now_; }
    // Moves time on without running anything: the window is held.
    void sleep(int ms) override;
    // One pass: the calls queued before it, then every timer that is due, each at most once.
    void doEvents() override;
    void post(std::function<void()> fn) override;
    int startTimer(int intervalMs, std::function<void()> tick) override;
    void stopTimer(int id) override;

    // Lets the event loop run for ms of virtual time: queued calls run, and timers fire in time order,
    // each tick at its due time. A tick that takes time makes the next one late, never doubled.
    void advance(std::int64_t ms);
    // Runs queued calls until none is left (calls they queue included); time stands still.
    void runPending();

    std::size_t pendingPostCount() const { return posts_.size(); }
    std::size_t activeTimerCount() const { return timers_.size(); }
    // Due time of the next tick of any timer not running its tick; -1 when no timer runs.
    std::int64_t nextDueMs() const;
    int passCostMs() const { return passCostMs_; }
    void setPassCostMs(int ms) { passCostMs_ = ms; }

private:
    struct Scheduled {
        int intervalMs;
        std::int64_t dueMs;
        std::shared_ptr<std::function<void()>> tick; // shared so a tick survives its own stopTimer
        bool running = false;                        // inside its tick: never re-entered
    };

    // Runs one tick of timer id, now at or after its due time; reschedules it unless it was stopped.
    void fire(int id);
    // The timer due first (ties: the one started first) with due time <= limit; 0 when none.
    int earliestDue(std::int64_t limit) const;
    void runPosts(std::size_t count);

    std::int64_t now_;
    int passCostMs_;
    int nextId_ = 1;
    std::map<int, Scheduled> timers_;
    std::deque<std::function<void()>> posts_;
};

} // namespace tarvos::support
