#include "platform/display_connection.h"

#include <cstring>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#ifdef TARVOS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvos::platform {

namespace {

constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
// Asked of the kernel, which caps it at its own limit (net.core.wmem_max). A full repaint of the game
// window is under 2 MB.
constexpr int kSendBufferBytes = 4 * 1024 * 1024;

bool transportChosenHere = false;

#ifdef TARVOS_HAVE_XCB
xcb_connection_t *xConnection() {
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>()) return x11->connection();
    return nullptr;
}
#endif

// The value of the command-line option name ("-platform", "-display"), the toolkit's own, or null.
const char *optionValue(int argc, char **argv, const char *name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

// Whether the toolkit's first choice of platform is the X display, decided as the toolkit decides it:
// the command line, then the environment, then the session type, then its default (xcb here).
bool usesXDisplay(int argc, char **argv) {
    QByteArray platform = optionValue(argc, argv, "-platform");
    if (platform.isEmpty()) platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) return qgetenv("XDG_SESSION_TYPE") != "wayland";
    // A list of platforms to try in turn; each may carry options after a colon.
    const QByteArray first = platform.split(';').first().split(':').first();
    return first == "xcb";
}

} // namespace

DisplayProbe::DisplayProbe(int argc, char **argv) {
#ifdef TARVOS_HAVE_XCB
    if (!usesXDisplay(argc, argv)) return;
    const char *option = optionValue(argc, argv, "-display");
    const QByteArray name = option ? QByteArray(option) : qgetenv("DISPLAY");
    if (name.isEmpty()) {
        problem_ = "no X display to open (DISPLAY is not set)";
        return;
    }
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        problem_ = "cannot open the X display \"" + name.toStdString() + "\"";
        return;
    }
    connection_ = connection;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

void DisplayProbe::close() {
#ifdef TARVOS_HAVE_XCB
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t *>(connection_));
#endif
    connection_ = nullptr;
}

void prepareDisplayConnection() {
    if (qEnvironmentVariableIsSet(kNoSharedMemory)) return;
    qputenv(kNoSharedMemory, "1");
    transportChosenHere = true;
}

void tuneDisplayConnection() {
    if (transportChosenHere) {
        qunsetenv(kNoSharedMemory);
        transportChosenHere = false;
    }
#ifdef TARVOS_HAVE_XCB
    if (xcb_connection_t *connection = xConnection()) {
        const int fd = xcb_get_file_descriptor(connection);
        // A buffer the kernel refuses to grow keeps its size; the game works either way.
        if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    }
#endif
}

void flushDisplay() {
#ifdef TARVOS_HAVE_XCB
    if (xcb_connection_t *connection = xConnection()) xcb_flush(connection);
#endif
}

} // namespace tarvos::platform
