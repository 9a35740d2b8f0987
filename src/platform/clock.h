// Time, waits and the event pump. Everything that the game does with time goes through here,
// so tests can run whole free-spin series on a virtual clock in milliseconds.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

namespace tarvos::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic clock.
    virtual std::int64_t nowMs() const = 0;
    // The same clock in microseconds, for holds finer than a millisecond (a frame pause of the reels is
    // 2 ms at the fastest, and half of it is the shortest a frame may stay). The default has only the
    // milliseconds.
    virtual std::int64_t nowUs() const { return nowMs() * 1000; }
    // Whole seconds on a monotonic clock (the award wait counts these).
    virtual std::int64_t wholeSeconds() const { return nowMs() / 1000; }
    // Holds the window for ms: nothing else runs, timers fire afterwards at the next event pass.
    virtual void sleep(int ms) = 0;
    // Holds the window, as sleep does, until nowUs() reaches deadlineUs; a deadline already passed
    // holds it for no time at all. The default sleeps the milliseconds left, rounded up.
    virtual void sleepUntilUs(std::int64_t deadlineUs) {
        const std::int64_t leftMs = std::clamp<std::int64_t>((deadlineUs - nowUs() + 999) / 1000, 0, INT_MAX);
        sleep(static_cast<int>(leftMs));
    }
    // Lets pending events run once: queued calls, due timer ticks, input.
    virtual void doEvents() = 0;
    // Lets events run for up to ms, sleeping while none is pending; for waits that let the window live
    // without spinning the processor. The default is one pass.
    virtual void waitForEvents(int ms) {
        (void)ms;
        doEvents();
    }
    // Queues fn to run once the current handler has returned to the event loop (never nested in it).
    virtual void post(std::function<void()> fn) = 0;

    // Timer scheduling used by Timer. A tick is delivered at most once per pass and never re-enters
    // the timer's own handler; a late tick is delayed, not doubled.
    virtual int startTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual void stopTimer(int id) = 0;
};

// A periodic timer of the game window: interval, enabled, tick handler.
// Enabling a stopped timer starts its countdown afresh; enabling a running one changes nothing.
class Timer {
public:
    Timer(Clock &clock, int intervalMs, std::function<void()> onTick = {});
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    void setOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }
    void setEnabled(bool on);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    bool isEnabled() const { return id_ != 0; }
    int interval() const { return intervalMs_; }

private:
    void fire();

    Clock &clock_;
    int intervalMs_;
    std::function<void()> onTick_;
    int id_ = 0;          // scheduler id while enabled, 0 while stopped
    bool inTick_ = false; // a tick never re-enters itself
};

} // namespace tarvos::platform
