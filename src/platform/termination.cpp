#include "platform/termination.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QWindow>

#ifdef TARVOS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvos::platform {

namespace {

int pipeEnds[2] = {-1, -1};                 // read end, write end of the self-pipe
std::function<void()> *closeCall = nullptr; // lives until the process ends
bool closing = false;

// Only write() is called here: it is async-signal-safe. A full pipe means a request is already waiting.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void drainAndClose() {
    char buffer[64];
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    if (closing || !closeCall || !*closeCall) return;
    closing = true;
    (*closeCall)();
    closing = false;
}

// Watches the X events for the destruction of one native window. Only a window that another client
// destroys is reported: the game never destroys its window itself before the process ends.
class DestroyWatch final : public QAbstractNativeEventFilter {
public:
    DestroyWatch(QWidget &window, std::function<void()> onClose)
        : window_(&window), onClose_(std::move(onClose)) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
#ifdef TARVOS_HAVE_XCB
        if (fired_ || !window_ || eventType != "xcb_generic_event_t") return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        const QWindow *handle = window_->windowHandle();
        if (!handle || destroyed->window != handle->winId()) return false;
        fired_ = true;
        // Queued: the toolkit finishes handling the event first, and the shutdown runs from the event
        // loop as a close box's close does.
        QMetaObject::invokeMethod(QCoreApplication::instance(), onClose_, Qt::QueuedConnection);
#else
        (void)eventType;
        (void)message;
#endif
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> onClose_;
    bool fired_ = false;
};

// Both of the toolkit's reports of a broken X connection (the event loop finding it, and Xlib's
// fatal input/output error) start with these words; each is followed by the toolkit ending the
// process with exit(), whose exit handlers are the ones the game never runs.
constexpr char kConnectionBroke[] = "The X11 connection broke";

QtMessageHandler previousHandler = nullptr; // where the messages went before
std::function<void()> *lossCall = nullptr;  // lives until the process ends
bool lossReported = false;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (previousHandler) previousHandler(type, context, message);
    // The game's state belongs to the user-interface thread, and the toolkit reports the loss there;
    // the flags below are only ever touched on it.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (type == QtDebugMsg || type == QtInfoMsg || !message.startsWith(QLatin1String(kConnectionBroke)))
        return;
    if (lossReported || !lossCall || !*lossCall) return;
    lossReported = true;
    (*lossCall)();
}

} // namespace

void watchWindowDestroyed(QWidget &window, std::function<void()> onClose) {
    // Installed on the application, which outlives the watch; the watch itself is kept to the end.
    QCoreApplication::instance()->installNativeEventFilter(new DestroyWatch(window, std::move(onClose)));
}

void installDisplayLossHandler(std::function<void()> onLoss) {
    if (!lossCall) {
        lossCall = new std::function<void()>();
        previousHandler = qInstallMessageHandler(onMessage);
    }
    *lossCall = std::move(onLoss);
    lossReported = false;
}

void installTerminationHandler(std::function<void()> onClose) {
    if (!closeCall) closeCall = new std::function<void()>();
    *closeCall = std::move(onClose);
    if (pipeEnds[0] >= 0) return;

    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return; // no pipe: the signals keep their default
    auto *notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drainAndClose(); });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace tarvos::platform
