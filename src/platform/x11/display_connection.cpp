#include "platform/x11/display_connection.h"

#include <algorithm>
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

// Opens the X display name as the toolkit opens it (Xlib, which refuses a screen the server does not
// have); the connection, or null with why in problem.
xcb_connection_t *openXDisplay(const QByteArray &name, std::string &problem) {
    if (name.isEmpty()) {
        problem = "no X display to open (DISPLAY is not set)";
        return nullptr;
    }
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screen);
    const int error = xcb_connection_has_error(connection);
    // The connection is refused for a screen the server does not have, but a screen number past an
    // int's range arrives negative and is let through; the toolkit crashes on it.
    const bool noSuchScreen =
        error == XCB_CONN_CLOSED_INVALID_SCREEN ||
        (!error && (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(connection))));
    if (error || noSuchScreen) {
        xcb_disconnect(connection);
        problem = "cannot open the X display \"" + name.toStdString() + "\"" +
                  (noSuchScreen ? ": the server has no such screen" : "");
        return nullptr;
    }
    return connection;
}
#endif

} // namespace

PlatformEnvironment PlatformEnvironment::current() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
            qEnvironmentVariableIsSet("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

std::vector<PlatformAttempt> toolkitPlatforms(const std::vector<QByteArray> &arguments,
                                              const PlatformEnvironment &environment) {
    // The toolkit's default, unless the environment names platforms.
    QByteArray platforms = environment.waylandDisplaySet || environment.sessionType == "wayland"
                               ? QByteArrayLiteral("wayland;xcb")
                               : QByteArrayLiteral("xcb");
    if (!environment.platform.isEmpty()) platforms = environment.platform;

    // The toolkit's first pass takes its own options out of the command line. "-geometry", "-title"
    // and "-icon" are the X names of three of them, known as such only while the platforms named so
    // far begin with X.
    std::vector<QByteArray> left;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        QByteArray option = arguments[i];
        if (!option.startsWith('-')) {
            left.push_back(arguments[i]);
            continue;
        }
        if (option.startsWith("--")) option.remove(0, 1);
        const bool xFirst = platforms.startsWith("xcb");
        const bool takesValue =
            option == "-platform" || option == "-platformpluginpath" || option == "-platformtheme" ||
            option == "-qwindowgeometry" || option == "-qwindowtitle" || option == "-qwindowicon" ||
            (xFirst && (option == "-geometry" || option == "-title" || option == "-icon"));
        if (!takesValue) {
            left.push_back(arguments[i]);
            continue;
        }
        if (++i < arguments.size() && option == "-platform") platforms = arguments[i];
    }

    std::vector<PlatformAttempt> attempts;
    for (const QByteArray &entry : platforms.split(';')) {
        QList<QByteArray> parts = entry.split(':');
        parts.removeAll(QByteArray());
        if (parts.isEmpty()) continue;
        PlatformAttempt attempt{parts.first().toLower(), {}};
        if (attempt.platform == "xcb") {
            // Each X attempt takes its options ("-display", and two more with a value) out of what the
            // ones before it left.
            QByteArray named;
            std::vector<QByteArray> rest;
            for (std::size_t i = 0; i < left.size(); ++i) {
                QByteArray option = left[i];
                if (option.startsWith("--")) option.remove(0, 1);
                if ((option == "-display" || option == "-name" || option == "-visual") &&
                    i + 1 < left.size()) {
                    if (option == "-display") named = left[i + 1];
                    ++i;
                } else {
                    rest.push_back(left[i]);
                }
            }
            left = std::move(rest);
            attempt.display = named.isEmpty() ? environment.display : named;
        }
        attempts.push_back(std::move(attempt));
    }
    return attempts;
}

DisplayProbe::DisplayProbe(int argc, char **argv) {
#ifdef TARVOS_HAVE_XCB
    const std::vector<QByteArray> arguments(argv + std::min(argc, 1), argv + argc);
    std::string first;
    for (const PlatformAttempt &attempt : toolkitPlatforms(arguments, PlatformEnvironment::current())) {
        // Whether another platform starts is the toolkit's to find out.
        if (attempt.platform != "xcb") return;
        std::string problem;
        if (xcb_connection_t *connection = openXDisplay(attempt.display, problem)) {
            connection_ = connection;
            return;
        }
        if (first.empty()) first = problem;
    }
    // An empty list of platforms is the toolkit's to report too.
    problem_ = first;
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
