#include <utility>

#include "platform/clock.h"

namespace tarvos::platform {

Timer::Timer(Clock &clock, int intervalMs, std::function<void()> onTick)
    : clock_(clock), intervalMs_(intervalMs), onTick_(std::move(onTick)) {}

Timer::~Timer() {
    setEnabled(false);
}

void Timer::setEnabled(bool on) {
    if (on == isEnabled()) return;
    if (on) {
        id_ = clock_.startTimer(intervalMs_, [this] { fire(); });
    } else {
        const int id = std::exchange(id_, 0);
        clock_.stopTimer(id);
    }
}

void Timer::fire() {
    if (inTick_ || !onTick_) return;
    // The flag is reset by a guard because a handler may end the program by throwing (the test fake does).
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{inTick_};
    inTick_ = true;
    // A copy, so a handler that replaces the tick handler does not destroy the one that is running.
    const auto handler = onTick_;
    handler();
}

} // namespace tarvos::platform
