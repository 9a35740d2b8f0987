#include "platform/qt_clock.h"

#include <sys/prctl.h>
#include <utility>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#ifdef TARVOS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvos::platform {

QtClock::QtClock() {
    elapsed_.start();
    // The frame pauses of the reels are a few milliseconds each; the kernel's default slack of 50 us
    // on every wake-up of this thread would add up over the frames of an animation.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

QtClock::~QtClock() = default; // context_ deletes the timers still running

namespace {

// Sends the requests queued for the X server (a moved control's copy on screen, say) before the thread
// blocks, so the server does that work during the wait rather than when the window next paints.
void flushDisplay() {
#ifdef TARVOS_HAVE_XCB
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t *connection = x11->connection()) xcb_flush(connection);
#endif
}

} // namespace

void QtClock::sleep(int ms) {
    flushDisplay();
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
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
