#include "platform/qt_clock.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>
#include <utility>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/x11/display_connection.h"

namespace tarvos::platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNsPerUs = 1000;
// The kernel wakes a sleeping thread some tens of microseconds late, more on a loaded or virtual
// machine; over the hundreds of frame pauses of a reel animation that adds up. The sleep ends this
// much before the deadline and the rest is waited out on the clock.
constexpr std::int64_t kWakeMarginNs = 150000;
// Only a frame pause needs that: in a hold of a tenth of a second or more, such as the winning-line
// flash's several times a second, a wake-up that late is lost in the hold, and waiting it out would
// only keep a core busy.
constexpr int kLongestPreciseSleepMs = 50;

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

timespec timespecOf(std::int64_t ns) {
    return timespec{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

// Holds the thread until CLOCK_MONOTONIC reads deadlineNs; returns at once when it already does.
void holdUntil(std::int64_t deadlineNs) {
    const std::int64_t left = deadlineNs - monotonicNs();
    if (left <= 0) return;
    const bool precise = left <= kLongestPreciseSleepMs * kNsPerMs;
    const timespec wake = timespecOf(precise ? deadlineNs - kWakeMarginNs : deadlineNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
    while (precise && monotonicNs() < deadlineNs) {
    }
}

} // namespace

QtClock::QtClock() : startNs_(monotonicNs()) {
    // The frame pauses of the reels are a few milliseconds each; the kernel's default slack of 50 us
    // on every wake-up of this thread would add up over the frames of an animation.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

QtClock::~QtClock() = default; // context_ deletes the timers still running

std::int64_t QtClock::nowMs() const {
    return (monotonicNs() - startNs_) / kNsPerMs;
}

std::int64_t QtClock::nowUs() const {
    return (monotonicNs() - startNs_) / kNsPerUs;
}

void QtClock::sleep(int ms) {
    // What is queued for the X server (a moved control's copy on screen, say) goes out before the thread
    // blocks, so the server does that work during the wait rather than when the window next paints.
    flushDisplay();
    if (ms > 0) holdUntil(monotonicNs() + ms * kNsPerMs);
}

void QtClock::sleepUntilUs(std::int64_t deadlineUs) {
    // The deadline on the clock's own zero, to the nanosecond, not a sleep for the microseconds left,
    // which would end past the deadline by the time it took to get here.
    flushDisplay();
    holdUntil(startNs_ + deadlineUs * kNsPerUs);
}

void QtClock::doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtClock::waitForEvents(int ms) {
    // A nested loop that ends after ms: events run as they come, and the thread sleeps in between.
    QEventLoop loop;
    QTimer::singleShot(ms > 0 ? ms : 0, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtClock::post(std::function<void()> fn) {
    if (!fn) return;
    QMetaObject::invokeMethod(&context_, std::move(fn), Qt::QueuedConnection);
}

int QtClock::startTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextId_++;
    auto *timer = new QTimer(&context_);
    // A precise timer keeps the phase of its ticks; Qt pushes an overdue tick a whole interval on
    // instead of delivering the missed ones.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs > 0 ? intervalMs : 0);
    auto inTick = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [inTick, tick = std::move(tick)] {
        // Qt itself does not deliver a timer inside its own handler; the flag makes sure of it.
        if (*inTick || !tick) return;
        *inTick = true;
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{*inTick};
        tick();
    });
    timers_.emplace(id, Running{timer, inTick});
    timer->start();
    return id;
}

void QtClock::stopTimer(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QTimer *timer = it->second.timer;
    timers_.erase(it);
    timer->stop();
    // Deleted later: stopTimer may be called from inside this timer's own tick.
    timer->deleteLater();
}

} // namespace tarvos::platform
