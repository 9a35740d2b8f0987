#include "platform/x11/display_connection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QScreen>
#include <QStringList>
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

// What the toolkit's first pass over its command line makes of it.
struct FirstPass {
    QByteArray platforms;         // the platforms to try, as the toolkit reads them: "wayland;xcb"
    QByteArray pluginPath;        // the folder of platform plugins named
    std::vector<QByteArray> left; // the arguments it leaves for the platforms
};

FirstPass firstPass(const std::vector<QByteArray> &arguments, const PlatformEnvironment &environment) {
    FirstPass pass;
    // The toolkit's default, unless the environment names platforms.
    pass.platforms = environment.waylandDisplaySet || environment.sessionType == "wayland"
                         ? QByteArrayLiteral("wayland;xcb")
                         : QByteArrayLiteral("xcb");
    if (!environment.platform.isEmpty()) pass.platforms = environment.platform;
    pass.pluginPath = environment.pluginPath;

    // The toolkit's first pass takes its own options out of the command line. "-geometry", "-title"
    // and "-icon" are the X names of three of them, known as such only while the platforms named so
    // far begin with X.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        QByteArray option = arguments[i];
        if (!option.startsWith('-')) {
            pass.left.push_back(arguments[i]);
            continue;
        }
        if (option.startsWith("--")) option.remove(0, 1);
        const bool xFirst = pass.platforms.startsWith("xcb");
        const bool takesValue =
            option == "-platform" || option == "-platformpluginpath" || option == "-platformtheme" ||
            option == "-qwindowgeometry" || option == "-qwindowtitle" || option == "-qwindowicon" ||
            (xFirst && (option == "-geometry" || option == "-title" || option == "-icon"));
        if (!takesValue) {
            pass.left.push_back(arguments[i]);
            continue;
        }
        if (++i >= arguments.size()) continue;
        if (option == "-platform") pass.platforms = arguments[i];
        if (option == "-platformpluginpath") pass.pluginPath = arguments[i];
    }
    return pass;
}

// The interface every platform plugin of this toolkit declares.
constexpr char kPlatformPluginInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3";

// Whether a plugin's metadata declares a platform plugin for the platform named.
bool offersPlatform(const QJsonObject &metaData, const QByteArray &platform) {
    if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(kPlatformPluginInterface))
        return false;
    const QString name = QString::fromLatin1(platform);
    const QJsonArray keys =
        metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
    return std::any_of(keys.begin(), keys.end(), [&](const QJsonValue &key) {
        return key.toString().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Connects to the Wayland display the toolkit's Wayland platforms would open, found as libwayland
// finds it (WAYLAND_DISPLAY, else "wayland-0": a path of its own when absolute, else a socket in
// XDG_RUNTIME_DIR); true when a compositor takes the connection, or when the display is handed over
// as an open socket (WAYLAND_SOCKET), which is the toolkit's alone to use.
bool reachWaylandDisplay(std::string &problem) {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return true;
    const QByteArray name = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY")
                                                                         : QByteArrayLiteral("wayland-0");
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            problem = "no Wayland display to open (XDG_RUNTIME_DIR is not set)";
            return false;
        }
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool reached = false;
    if (std::size_t(path.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            reached = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            ::close(fd);
        }
    }
    if (!reached) problem = "cannot open the Wayland display \"" + name.toStdString() + "\"";
    return reached;
}

// A message of the toolkit's, kept with its context to be passed on later.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// What the watch of the platform's start holds. Static, since a message from another thread may still
// be on its way through the handler when the watch ends.
struct StartWatch {
    std::mutex mutex;
    bool active = false;
    QByteArray expected;
    void (*refuse)(const std::string &) = nullptr;
    std::thread::id thread;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
} startWatch;

void passOn(QtMessageHandler to, const HeldMessage &m) {
    const auto text = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
    const QMessageLogContext context(text(m.file), m.line, text(m.function), text(m.category));
    to(m.type, context, m.text);
}

std::string cannotStart(const QByteArray &expected, const QString &why) {
    QString platform = QGuiApplication::platformName();
    if (platform.isEmpty()) platform = QString::fromLatin1(expected);
    return "the platform \"" + platform.toStdString() + "\" cannot start: " + why.toStdString();
}

void onStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    std::lock_guard lock(startWatch.mutex);
    if (!startWatch.active) {
        startWatch.previous(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        startWatch.held.push_back({type, context.file, context.function, context.category, context.line, message});
        return;
    }
    if (std::this_thread::get_id() == startWatch.thread) {
        // The toolkit would abort on return: the program ends here instead, as any refused start does.
        startWatch.refuse(cannotStart(startWatch.expected, message.simplified()));
        std::fflush(nullptr);
        std::_Exit(1);
    }
    for (const HeldMessage &held : startWatch.held)
        passOn(startWatch.previous, held);
    startWatch.held.clear();
    startWatch.previous(type, context, message);
}

// Whether the toolkit reads the variable as making its messages fatal: a number other than 0, or any
// other text.
bool madeFatal(const char *variable) {
    bool number = false;
    const int value = qEnvironmentVariableIntValue(variable, &number);
    return number ? value != 0 : !qEnvironmentVariableIsEmpty(variable);
}

} // namespace

PlatformStart::PlatformStart(QByteArray expected, void (*refuse)(const std::string &line)) {
    if (madeFatal("QT_FATAL_WARNINGS") || madeFatal("QT_FATAL_CRITICALS")) return;
    std::lock_guard lock(startWatch.mutex);
    startWatch.active = true;
    startWatch.expected = std::move(expected);
    startWatch.refuse = refuse;
    startWatch.thread = std::this_thread::get_id();
    startWatch.previous = qInstallMessageHandler(onStartMessage);
    watching_ = true;
}

std::string PlatformStart::finish() {
    if (!watching_) return {};
    watching_ = false;
    std::vector<HeldMessage> held;
    {
        std::lock_guard lock(startWatch.mutex);
        startWatch.active = false;
        held.swap(startWatch.held);
        qInstallMessageHandler(startWatch.previous);
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QGuiApplication::primaryScreen()) {
        QStringList said;
        for (const HeldMessage &message : held)
            if (message.type != QtDebugMsg && message.type != QtInfoMsg) said << message.text.simplified();
        return cannotStart(startWatch.expected,
                           said.isEmpty() ? QStringLiteral("it has no screen") : said.join(QStringLiteral("; ")));
    }
    for (const HeldMessage &message : held)
        passOn(startWatch.previous, message);
    return {};
}

PlatformEnvironment PlatformEnvironment::current() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
            qEnvironmentVariableIsSet("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
            qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH")};
}

QByteArray toolkitPluginPath(const std::vector<QByteArray> &arguments,
                             const PlatformEnvironment &environment) {
    return firstPass(arguments, environment).pluginPath;
}

bool platformInstalled(const QByteArray &platform, const QByteArray &pluginPath) {
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins())
        if (offersPlatform(plugin.metaData(), platform)) return true;
    // The program's own folder, as the toolkit adds it once the application object exists.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (programFolder.isEmpty() || QFileInfo::exists(programFolder + QStringLiteral("/qt.conf"))) return true;
    QStringList libraryPaths;
    for (const QString &path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        libraryPaths << path;
    libraryPaths << QLibraryInfo::path(QLibraryInfo::PluginsPath) << programFolder;
    // A folder of platform plugins named is searched itself first, and so is then every folder of
    // plugins; otherwise only their "platforms" folders are.
    QStringList folders;
    const QString named = QFile::decodeName(pluginPath);
    if (!named.isEmpty()) folders << named << libraryPaths;
    for (const QString &path : libraryPaths)
        folders << path + QStringLiteral("/platforms");
    if (!named.isEmpty()) folders << named + QStringLiteral("/platforms");
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file)) continue;
            if (offersPlatform(QPluginLoader(dir.filePath(file)).metaData(), platform)) return true;
        }
    }
    return false;
}

std::vector<PlatformAttempt> toolkitPlatforms(const std::vector<QByteArray> &arguments,
                                              const PlatformEnvironment &environment) {
    const FirstPass pass = firstPass(arguments, environment);
    std::vector<QByteArray> left = pass.left;
    std::vector<PlatformAttempt> attempts;
    for (const QByteArray &entry : pass.platforms.split(';')) {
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
    const std::vector<QByteArray> arguments(argv + std::min(argc, 1), argv + argc);
    const PlatformEnvironment environment = PlatformEnvironment::current();
    const QByteArray pluginPath = toolkitPluginPath(arguments, environment);
    std::string first;
    const std::vector<PlatformAttempt> attempts = toolkitPlatforms(arguments, environment);
    for (const PlatformAttempt &attempt : attempts) {
        std::string problem;
        platform_ = attempt.platform;
        if (attempt.platform == "xcb") {
#ifdef TARVOS_HAVE_XCB
            if (xcb_connection_t *connection = openXDisplay(attempt.display, problem)) {
                connection_ = connection;
                return;
            }
#else
            return;
#endif
        } else if (!platformInstalled(attempt.platform, pluginPath)) {
            problem = "the platform \"" + attempt.platform.toStdString() + "\" is not installed";
        } else if (!attempt.platform.startsWith("wayland") || reachWaylandDisplay(problem)) {
            // Whether it starts is the toolkit's to find out.
            return;
        }
        if (first.empty()) first = problem;
    }
    platform_.clear();
    problem_ = attempts.empty() ? "no platform named to start" : first;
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
