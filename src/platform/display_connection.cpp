#include "platform/display_connection.h"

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

} // namespace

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
