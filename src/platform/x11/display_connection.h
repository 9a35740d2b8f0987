// How the game's windows talk to the X server: the display tried before the toolkit starts, the
// toolkit's start of its platform watched, the transport chosen before the application object is
// made, the socket tuned once it exists, and the flush of queued requests before the thread blocks.
#pragma once

#include <string>
#include <vector>

#include <QByteArray>

namespace tarvos::platform {

// What the toolkit reads of the environment to choose where its windows go.
struct PlatformEnvironment {
    QByteArray platform;            // QT_QPA_PLATFORM
    QByteArray sessionType;         // XDG_SESSION_TYPE
    bool waylandDisplaySet = false; // WAYLAND_DISPLAY is set, even to nothing
    QByteArray display;             // DISPLAY
    QByteArray pluginPath;          // QT_QPA_PLATFORM_PLUGIN_PATH
    // The process's own environment.
    static PlatformEnvironment current();
};

// One platform the toolkit tries, in the order it tries them until one starts.
struct PlatformAttempt {
    QByteArray platform; // its name in lower case: "xcb" (the X display), "offscreen", "wayland", ...
    QByteArray display;  // for "xcb": the X display it opens, empty when none is named
    bool operator==(const PlatformAttempt &) const = default;
};

// The platforms the toolkit will try for this command line (without the program's name) and
// environment, read as the toolkit reads them: its options with one dash or two, each option that
// takes a value taking the next argument whatever it is, the last -platform winning over
// QT_QPA_PLATFORM, which wins over the default (Wayland first in a Wayland session, then X); a list
// of platforms separated by ';', each with options after a ':'; the -display option read by each X
// attempt from what the others left, and DISPLAY where it names none.
std::vector<PlatformAttempt> toolkitPlatforms(const std::vector<QByteArray> &arguments,
                                              const PlatformEnvironment &environment);
// The folder the toolkit looks in first for the plugins of its platforms, read from the same command
// line and environment: the last -platformpluginpath, else QT_QPA_PLATFORM_PLUGIN_PATH; empty when
// neither names one.
QByteArray toolkitPluginPath(const std::vector<QByteArray> &arguments,
                             const PlatformEnvironment &environment);

// Whether the toolkit finds a plugin for the platform named (in lower case) among its own plugins,
// those of QT_PLUGIN_PATH, those beside the program and those of the folder pluginPath names, as
// it looks for them; true also where it cannot be told here (a qt.conf beside the program may move
// the toolkit's plugins).
bool platformInstalled(const QByteArray &platform, const QByteArray &pluginPath);

// Before the application object: the platforms the toolkit is about to try, tried first, since the
// toolkit ends the process with an abort when none of them starts (or a crash, for an X screen number
// past the range of an int). They are tried as the toolkit tries them, in turn: a platform whose
// plugin is not installed, an X display that cannot be opened or whose server has no such screen,
// and a Wayland display that cannot be connected to are passed over for the next platform named;
// once another platform comes first, whether it starts is the toolkit's to say.
class DisplayProbe {
public:
    DisplayProbe(int argc, char **argv);
    ~DisplayProbe() { close(); }
    DisplayProbe(const DisplayProbe &) = delete;
    DisplayProbe &operator=(const DisplayProbe &) = delete;

    // Why the toolkit cannot start, as one line ("cannot open the X display \":99\"", "the platform
    // \"wayland\" is not installed"): the first platform that failed, when no platform is left to
    // try after it; empty otherwise.
    const std::string &problem() const { return problem_; }
    // The platform the toolkit is about to start: the first one named that was not passed over here;
    // empty when problem() is set.
    const QByteArray &platform() const { return platform_; }
    // Ends the probe's connection; called once the toolkit holds its own. A server whose last client
    // leaves resets itself, and the toolkit's connection would meet it resetting.
    void close();

private:
    std::string problem_;
    QByteArray platform_;
    void *connection_ = nullptr; // the probe's X connection while it is held
};

// The toolkit starting its platform, from before the application object until finish(). A platform
// that fails inside its plugin (linuxfb, eglfs, minimalegl with no device for them) ends the process
// with the toolkit's fatal message and an abort, a core dump where those are on, or starts with no
// screen, on which the first window ends the process the same way. Meanwhile the toolkit's messages
// are held back, and a fatal one from this thread ends the program at once: refuse is handed one line
// ("the platform \"eglfs\" cannot start: Could not find DRM device!") and the status is 1. A fatal
// message from another thread, and every one after finish(), is left to the toolkit; so is every
// message when the toolkit has been told to make warnings fatal (QT_FATAL_WARNINGS,
// QT_FATAL_CRITICALS), which a developer does to get its abort.
class PlatformStart {
public:
    // expected: the platform the toolkit is about to start (DisplayProbe::platform()), named when the
    // toolkit fails before it has taken a platform's name.
    PlatformStart(QByteArray expected, void (*refuse)(const std::string &line));
    ~PlatformStart() { finish(); }
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;

    // Once the application object exists: why its platform cannot show a window ("the platform
    // \"linuxfb\" cannot start: " and what the toolkit said while starting it, in one line) when it
    // has no screen; empty otherwise, and then the messages held back are passed on as they came.
    std::string finish();

private:
    bool watching_ = false;
};

// Before the application object: the windows send their pixels through the X socket rather than
// through shared memory. A frame of the reels changes a few narrow bands only; the shared-memory path
// asks the server for a round trip before every paint and copies each moved strip twice more on the
// server. A choice the user made in the environment (QT_XCB_NO_MITSHM) is left alone.
void prepareDisplayConnection();

// Once the application object exists: the choice above is taken back out of the environment, so
// programs the game starts (the browser) do not inherit it, and the X socket's send buffer is made
// large enough for a whole frame, so handing a frame over never waits for the server to read it.
void tuneDisplayConnection();

// Sends the requests queued for the X server now; nothing when there is no X connection.
void flushDisplay();

} // namespace tarvos::platform
