// The real clock: monotonic time, a real blocking sleep, the Qt event loop and QTimer ticks.
#pragma once

#include <map>
#include <memory>

#include <QObject>

#include "platform/clock.h"

class QTimer;

namespace tarvos::platform {

class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;

    std::int64_t nowMs() const override;
    std::int64_t nowUs() const override;
    void sleep(int ms) override;
    void sleepUntilUs(std::int64_t deadlineUs) override;
    void doEvents() override;
    void waitForEvents(int ms) override;
    void post(std::function<void()> fn) override;
    int startTimer(int intervalMs, std::function<void()> tick) override;
    void stopTimer(int id) override;

private:
    struct Running {
        QTimer *timer;                // owned through context_
        std::shared_ptr<bool> inTick; // shared with the tick, which may outlive stopTimer
    };

    std::int64_t startNs_; // CLOCK_MONOTONIC at construction, in ns: the clock's zero
    QObject context_;      // parent of the timers and receiver of posted calls
    std::map<int, Running> timers_;
    int nextId_ = 1;
};

} // namespace tarvos::platform
