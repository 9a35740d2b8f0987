// The ends of the program from outside that reach the game through the toolkit: its report of a
// broken X connection, and the destruction of the window by another X client.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/termination.h"
#include "support/game_fixture.h"

#ifdef TARVOS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvos::platform {
namespace {

QStringList *passedOn = nullptr;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
    if (passedOn) passedOn->append(message);
}

TEST(DisplayLoss, TheToolkitsReportOfABrokenConnectionRunsTheHandlerOnceOnTheInterfaceThread) {
    support::ensureApplication();
    QStringList messages;
    passedOn = &messages;
    qInstallMessageHandler(recordMessage); // stands for the toolkit's own output, which must still see all
    int losses = 0;
    installDisplayLossHandler([&] { ++losses; });

    qWarning("qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)");
    qDebug("The X11 connection broke, as a debugging line");
    EXPECT_EQ(losses, 0);
    // The report from another thread is left to the toolkit: the game's state is not that thread's.
    QThread *other =
        QThread::create([] { qWarning("The X11 connection broke (error 1). Did the X11 server die?"); });
    other->start();
    other->wait();
    delete other;
    EXPECT_EQ(losses, 0);

    // The event loop's report and Xlib's, in either order: the handler runs once.
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    EXPECT_EQ(losses, 1);
    qWarning("The X11 connection broke: I/O error (code 1)");
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(messages.size(), 5) << "every message still reaches the output";
    passedOn = nullptr;
}

#ifdef TARVOS_HAVE_XCB
bool deliver(std::uint8_t type, WId window) {
    xcb_destroy_notify_event_t event = {};
    event.response_type = type;
    event.event = static_cast<xcb_window_t>(window);
    event.window = static_cast<xcb_window_t>(window);
    qintptr result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

TEST(WindowDestroyed, TheDestructionOfTheWindowByAnotherClientClosesOnceFromTheEventLoop) {
    support::ensureApplication();
    QWidget window;
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    const WId id = window.windowHandle()->winId();
    int closes = 0;
    watchWindowDestroyed(window, [&] { ++closes; });

    EXPECT_FALSE(deliver(XCB_UNMAP_NOTIFY, id)) << "the toolkit still handles every event";
    EXPECT_FALSE(deliver(XCB_DESTROY_NOTIFY, id + 1)); // another window
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);

    EXPECT_FALSE(deliver(XCB_DESTROY_NOTIFY, id));
    EXPECT_EQ(closes, 0) << "the close waits for the event loop";
    deliver(XCB_DESTROY_NOTIFY | 0x80, id);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
}
#endif

} // namespace
} // namespace tarvos::platform
