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

QtClock::QtClock() {
    elapsed_.start();
    // The frame pauses of the reels are a few milliseconds each; the kernel's default slack of 50 us
    // on every wake-up of this thread would add up over the frames of an animation.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

QtClock::~QtClock() = default; // context_ deletes the timers still running

namespace {

constexpr long kNsPerSecond = 1000000000L;
// The kernel wakes a sleeping thread some tens of microseconds late, more on a loaded or virtual
// machine; over the hundreds of frame pauses of a reel animation that adds up. The sleep ends this
// much before the deadline and the rest is waited out on the clock.
constexpr long kWakeMarginNs = 150000L;
// Only a frame pause needs that: in a hold of a tenth of a second or more, such as the winning-line
// flash's several times a second, a wake-up that late is lost in the hold, and waiting it out would
// only keep a core busy.
constexpr int kLongestPreciseSleepMs = 50;

timespec plusNs(timespec t, long ns) {
    t.tv_sec += ns / kNsPerSecond;
    t.tv_nsec += ns % kNsPerSecond;
    if (t.tv_nsec >= kNsPerSecond) {
        t.tv_nsec -= kNsPerSecond;
        ++t.tv_sec;
    } else if (t.tv_nsec < 0) {
        t.tv_nsec += kNsPerSecond;
        --t.tv_sec;
    }
    return t;
}

bool reached(const timespec &deadline) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

} // namespace

void QtClock::sleep(int ms) {
    // What is queued for the X server (a moved control's copy on screen, say) goes out before the thread
    // blocks, so the server does that work during the wait rather than when the window next paints.
    flushDisplay();
    if (ms <= 0) return;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const timespec deadline = plusNs(start, static_cast<long>(ms) * 1000000L);
    const bool precise = ms <= kLongestPreciseSleepMs;
    const timespec wake = precise ? plusNs(deadline, -kWakeMarginNs) : deadline;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
    while (precise && !reached(deadline)) {
    }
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
