// The display connection: the platforms the toolkit tries, read from its command line and environment
// (every case was checked against the toolkit itself, a bare application printing the platform it
// started, or aborting), the watch over the toolkit's start of one, and the X transport chosen for it.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "platform/x11/display_connection.h"

using tarvos::platform::DisplayProbe;
using tarvos::platform::PlatformAttempt;
using tarvos::platform::PlatformEnvironment;
using tarvos::platform::PlatformStart;
using tarvos::platform::toolkitPlatforms;

namespace {

// One row of the table: a label for the trace, the arguments handed to toolkitPlatforms, the
// environment as the toolkit would read it, and the attempts expected, in the order they are
// tried.
struct Case {
    const char *what;
    std::vector<QByteArray> arguments;
    PlatformEnvironment environment;
    std::vector<PlatformAttempt> attempts;
};

// Only the X display field is set; judging by the rows below, the other fields hold the platform
// list, the session type and whether a Wayland display is named.
PlatformEnvironment withDisplay(const char *display) {
    return {{}, {}, false, display, {}};
}
// The first field is the platform list as QT_QPA_PLATFORM would hold it, with ';' between entries,
// as the list rows below show.
PlatformEnvironment withPlatform(const char *platform, const char *display = "") {
    return {platform, {}, false, display, {}};
}

// Only the X platform carries a display in these rows, so every other attempt leaves it empty.
const PlatformAttempt kOffscreen{"offscreen", {}};
// An X attempt under the toolkit's name for it; x("") is what the rows expect when neither
// -display nor DISPLAY gives one.
PlatformAttempt x(const char *display) {
    return {"xcb", display};
}

TEST(ToolkitPlatforms, AreReadFromTheCommandLineAndTheEnvironmentAsTheToolkitReadsThem) {
    // Rows worth tracing: "-platform of nothing" gives no attempt at all, not a fallback to X; in
    // the last row -display is spent on the first X attempt, so the second falls back to DISPLAY
    // and gives {x(":7913"), x(":0")}.
    const Case cases[] = {
        {"nothing named: the X display of DISPLAY", {}, withDisplay(":0.5"), {x(":0.5")}},
        {"no DISPLAY either", {}, {}, {x("")}},
        {"-platform", {"-platform", "offscreen"}, {}, {kOffscreen}},
        {"two dashes", {"--platform", "offscreen"}, {}, {kOffscreen}},
        {"three dashes are no option", {"---platform", "offscreen"}, {}, {x("")}},
        {"nor is a value after '='", {"--platform=offscreen"}, {}, {x("")}},
        {"a name in capitals", {"-platform", "OFFSCREEN"}, {}, {kOffscreen}},
        {"the last -platform wins", {"-platform", "xcb", "-platform", "offscreen"}, {}, {kOffscreen}},
        {"-platform wins over QT_QPA_PLATFORM",
         {"-platform", "xcb"},
         withPlatform("offscreen", ":1"),
         {x(":1")}},
        {"-platform without a value", {"-platform"}, withPlatform("offscreen"), {kOffscreen}},
        {"-platform of nothing", {"-platform", ""}, withDisplay(":1"), {}},
        {"a value that looks like an option", {"-platform", "-display", ":7"}, {}, {{"-display", {}}}},
        {"QT_QPA_PLATFORM", {}, withPlatform("minimal"), {{"minimal", {}}}},
        {"a list, tried in turn", {}, withPlatform("xcb;offscreen"), {x(""), kOffscreen}},
        {"empty entries of a list", {}, withPlatform(";offscreen;"), {kOffscreen}},
        {"options of a platform", {"-platform", "XCB:localhost:7913"}, withDisplay(":0"), {x(":0")}},
        {"options with no name before them", {}, withPlatform(":xcb"), {x("")}},
        {"-title takes a value on X", {"-title", "-platform", "offscreen"}, {}, {x("")}},
        {"-title is no option elsewhere", {"-title", "-platform", "xcb"}, withPlatform("offscreen"), {x("")}},
        {"nor after a Wayland first",
         {"-title", "-platform", "offscreen"},
         {{}, "wayland", false, {}, {}},
         {kOffscreen}},
        {"-qwindowtitle takes a value everywhere",
         {"-qwindowtitle", "-platform", "xcb"},
         withPlatform("offscreen"),
         {kOffscreen}},
        {"-platformpluginpath takes a value",
         {"--platformpluginpath", "-platform", "offscreen"},
         {},
         {x("")}},
        {"later options take no part", {"-plugin", "-platform", "offscreen"}, {}, {kOffscreen}},
        {"a Wayland session", {}, {{}, "wayland", false, ":0", {}}, {{"wayland", {}}, x(":0")}},
        {"a Wayland display, even empty", {}, {{}, {}, true, {}, {}}, {{"wayland", {}}, x("")}},
        {"the session type is exact", {}, {{}, "Wayland", false, {}, {}}, {x("")}},
        {"QT_QPA_PLATFORM wins over the session", {}, {"offscreen", "wayland", true, {}, {}}, {kOffscreen}},
        {"-display", {"-display", ":7913"}, withDisplay(":0"), {x(":7913")}},
        {"--display", {"--display", ":7913"}, withDisplay(":0"), {x(":7913")}},
        {"--display=", {"--display=:0"}, withDisplay(":7913"), {x(":7913")}},
        {"-display of nothing", {"-display", ""}, withDisplay(":0"), {x(":0")}},
        {"-display without a value", {"-display"}, withDisplay(":0"), {x(":0")}},
        {"the last -display wins", {"-display", ":7913", "-display", ":0"}, {}, {x(":0")}},
        {"-name takes a value", {"-name", "-display", ":7913"}, withDisplay(":0"), {x(":0")}},
        {"-title takes the option", {"-title", "-display", ":0"}, withDisplay(":7913"), {x(":7913")}},
        {"-display is X's alone",
         {"-platform", "offscreen", "-display", ":7913"},
         withDisplay(":0"),
         {kOffscreen}},
        {"a second X attempt finds it taken",
         {"-display", ":7913"},
         withPlatform("xcb;xcb", ":0"),
         {x(":7913"), x(":0")}},
    };
    // ASSERT_EQ inside this loop ends the whole test at the first row whose count differs, so
    // later rows are not checked after it; the SCOPED_TRACE names that row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto attempts = toolkitPlatforms(c.arguments, c.environment);
        // Checking the count first keeps the indexing below within both vectors.
        ASSERT_EQ(attempts.size(), c.attempts.size());
        for (std::size_t i = 0; i < attempts.size(); ++i) {
            // Both sides are compared as std::string so a mismatch prints as readable text.
            EXPECT_EQ(attempts[i].platform.toStdString(), c.attempts[i].platform.toStdString());
            EXPECT_EQ(attempts[i].display.toStdString(), c.attempts[i].display.toStdString());
        }
    }
}

// The process environment of one case: the variables the probe reads, set (or, as nullopt, unset)
// for the case's life and put back afterwards.
class CaseEnvironment {
public:
    // Every variable the probe reads is saved and unset first, so each case starts with none of
    // them and then sets only those it lists; an entry given as nullopt stays unset.
    explicit CaseEnvironment(const std::vector<std::pair<const char *, std::optional<QByteArray>>> &values) {
        for (const char *name : {"QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "XDG_SESSION_TYPE",
                                 "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "DISPLAY"}) {
            // An optional rather than the bare value tells an unset variable from one set to an
            // empty value, so the destructor can restore either exactly.
            saved_.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qunsetenv(name);
        }
        for (const auto &[name, value] : values)
            if (value) qputenv(name, *value);
    }
    // Each saved variable goes back to its earlier value, or is unset again if it had none.
    ~CaseEnvironment() {
        for (const auto &[name, value] : saved_)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    // The seven variable names with their values before the case, nullopt where unset.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved_;
};

// A socket that takes connections, as a compositor's does; -1 when it could not be made.
int listenAt(const QByteArray &path) {
    // The zeroed address leaves NUL bytes after the copied path, and they end it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // SOCK_CLOEXEC keeps the descriptor out of any program started with exec.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // On a failed bind or listen the descriptor is closed before -1 is returned; on success the
    // caller owns it and must close it.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An empty problem() means some named platform could start; otherwise it holds the message for the
// first one that failed.
TEST(DisplayProbe, PassesOverAPlatformNotInstalledAndAWaylandDisplayThatTakesNoConnection) {
    // runtime serves as XDG_RUNTIME_DIR and holds the listening socket; empty is a plugin folder
    // with nothing in it, used to override the fake plugin's folder.
    QTemporaryDir runtime, empty;
    ASSERT_TRUE(runtime.isValid() && empty.isValid());
    const QByteArray folder = runtime.path().toLocal8Bit();
    const QByteArray listening = folder + "/listening";
    // The socket is named "listening", so WAYLAND_DISPLAY=listening finds it through
    // XDG_RUNTIME_DIR, and its full path finds it without one.
    const int compositor = listenAt(listening);
    ASSERT_GE(compositor, 0);
    // The folder given at build time, used below as a plugin path for the Wayland cases.
    const QByteArray fake = TARVOS_FAKE_PLATFORMS;
    using Values = std::vector<std::pair<const char *, std::optional<QByteArray>>>;
    struct Case {
        const char *what;
        std::vector<const char *> arguments;
        Values environment;
        std::string problem;
    };
    // With XDG_RUNTIME_DIR set and no WAYLAND_DISPLAY, the display named is wayland-0, which
    // nothing in the runtime folder answers.
    const std::string noCompositor = "cannot open the Wayland display \"wayland-0\"";
    // The rows show the reported name is lower-cased ("NoSuch" becomes "nosuch"), and that in
    // "nosuch;xcb" the message names nosuch even though xcb, with no DISPLAY set, fails too.
    const Case cases[] = {
        {"a platform not installed",
         {},
         {{"QT_QPA_PLATFORM", "nosuch"}},
         "the platform \"nosuch\" is not installed"},
        {"named on the command line",
         {"-platform", "NoSuch"},
         {},
         "the platform \"nosuch\" is not installed"},
        {"one that is", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {"one that is, after one that is not", {}, {{"QT_QPA_PLATFORM", "nosuch;offscreen"}}, ""},
        {"the first failure is told",
         {},
         {{"QT_QPA_PLATFORM", "nosuch;xcb"}},
         "the platform \"nosuch\" is not installed"},
        {"nothing named", {"-platform", ""}, {}, "no platform named to start"},
        {"a plugin in a folder of the command line's",
         {"-platform", "wayland", "-platformpluginpath", fake.constData()},
         {{"XDG_RUNTIME_DIR", folder}},
         noCompositor},
        {"the folder of the environment, overridden by the command line's",
         {"-platformpluginpath", empty.path().toLocal8Bit().constData()},
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_QPA_PLATFORM_PLUGIN_PATH", fake}},
         "the platform \"wayland\" is not installed"},
        {"a Wayland display no compositor takes",
         {},
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_QPA_PLATFORM_PLUGIN_PATH", fake}, {"XDG_RUNTIME_DIR", folder}},
         noCompositor},
        {"the default in a Wayland session, with no X display either",
         {},
         {{"XDG_SESSION_TYPE", "wayland"},
          {"QT_QPA_PLATFORM_PLUGIN_PATH", fake},
          {"XDG_RUNTIME_DIR", folder}},
         noCompositor},
        {"a Wayland display named",
         {},
         {{"QT_QPA_PLATFORM", "wayland"},
          {"QT_QPA_PLATFORM_PLUGIN_PATH", fake},
          {"XDG_RUNTIME_DIR", folder},
          {"WAYLAND_DISPLAY", "wayland-7"}},
         "cannot open the Wayland display \"wayland-7\""},
        {"one a compositor takes",
         {},
         {{"QT_QPA_PLATFORM", "wayland"},
          {"QT_QPA_PLATFORM_PLUGIN_PATH", fake},
          {"XDG_RUNTIME_DIR", folder},
          {"WAYLAND_DISPLAY", "listening"}},
         ""},
        {"one named by its path",
         {},
         {{"QT_QPA_PLATFORM", "wayland"},
          {"QT_QPA_PLATFORM_PLUGIN_PATH", fake},
          {"WAYLAND_DISPLAY", listening}},
         ""},
        {"no runtime folder to find it in",
         {},
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_QPA_PLATFORM_PLUGIN_PATH", fake}},
         "no Wayland display to open (XDG_RUNTIME_DIR is not set)"},
        {"a connection handed over",
         {},
         {{"QT_QPA_PLATFORM", "wayland"}, {"QT_QPA_PLATFORM_PLUGIN_PATH", fake}, {"WAYLAND_SOCKET", "3"}},
         ""},
        {"a Wayland display passed over for the next platform",
         {},
         {{"QT_QPA_PLATFORM", "wayland;offscreen"},
          {"QT_QPA_PLATFORM_PLUGIN_PATH", fake},
          {"XDG_RUNTIME_DIR", folder}},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Scoped to one iteration, so each case's variables are put back before the next case sets
        // its own.
        const CaseEnvironment environment(c.environment);
        // argv is built as main receives it: a program name first, then the case's arguments, then
        // a null pointer.
        std::vector<char *> argv{const_cast<char *>("tarvos")};
        for (const char *argument : c.arguments)
            argv.push_back(const_cast<char *>(argument));
        argv.push_back(nullptr);
        // The count excludes the terminating null, as argc does.
        const DisplayProbe probe(int(argv.size() - 1), argv.data());
        EXPECT_EQ(probe.problem(), c.problem);
    }
    ::close(compositor);
}

// The "refused: " prefix lets the death tests' patterns tell this line apart from anything the
// toolkit prints.
void refuse(const std::string &line) { std::fprintf(stderr, "refused: %s\n", line.c_str()); }

// Each case runs in a process of its own, started afresh: the toolkit reads once per process whether
// its warnings are fatal.
class PlatformStartDeathTest : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary again, up to this test, in the child instead of
    // forking the current state, which gives each case its fresh process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The warning printed before the fatal message never appears, and the fatal text "Could not
// find\nDRM device!\n" comes out joined with a space and without its trailing newline, passed to
// refuse, with exit status 1.
TEST_F(PlatformStartDeathTest, AFatalMessageWhileTheToolkitStartsItsPlatformEndsWithOneLineAndStatusOne) {
    EXPECT_EXIT(
        {
            PlatformStart start("eglfs", refuse);
            qWarning("Opened display 0x1234\n");
            qFatal("Could not find\nDRM device!\n");
        },
        testing::ExitedWithCode(1), "^refused: the platform \"eglfs\" cannot start: Could not find DRM device!\n$");
}

// A real fault still aborts, with what the toolkit said before it.
TEST_F(PlatformStartDeathTest, AFatalMessageOnceTheApplicationIsMadeAbortsAsTheToolkitDoes) {
    // Once finish() has reported no problem, a fatal message aborts as usual, and the warning held
    // back during the start is printed ahead of it.
    EXPECT_EXIT(
        {
            PlatformStart start("offscreen", refuse);
            qWarning("said while starting");
            EXPECT_EQ(start.finish(), "");
            qFatal("a fault of the game");
        },
        testing::KilledBySignal(SIGABRT), "^said while starting\na fault of the game\n$");
}

// A fatal message from a thread other than the one that made the PlatformStart is not taken as a
// failed start: it aborts, after the held-back warning.
TEST_F(PlatformStartDeathTest, AFatalMessageFromAnotherThreadAbortsAsTheToolkitDoes) {
    EXPECT_EXIT(
        {
            PlatformStart start("offscreen", refuse);
            qWarning("said while starting");
            std::thread([] { qFatal("a fault of another thread"); }).join();
        },
        testing::KilledBySignal(SIGABRT), "^said while starting\na fault of another thread\n$");
}

// The variable is set before PlatformStart is made, so the warning itself aborts instead of
// becoming a refusal.
TEST_F(PlatformStartDeathTest, WarningsMadeFatalAbortAsTheToolkitDoes) {
    EXPECT_EXIT(
        {
            qputenv("QT_FATAL_WARNINGS", "1");
            PlatformStart start("offscreen", refuse);
            qWarning("a warning made fatal");
        },
        testing::KilledBySignal(SIGABRT), "^a warning made fatal\n$");
}

// The X transport is chosen through the environment before the application exists, and taken back out
// afterwards, so the programs the game starts do not inherit it; a user's own choice is kept.
TEST(DisplayConnection, TheDisplayTransportStaysOutOfTheEnvironmentOfOtherPrograms) {
    // Two halves: with the variable unset, prepare sets it to "1" and tune removes it; with a
    // user's "0", both leave it alone.
    const char *name = "QT_XCB_NO_MITSHM";
    // Unset first, so the first half starts with no choice of the user's.
    qunsetenv(name);
    tarvos::platform::prepareDisplayConnection();
    EXPECT_EQ(qgetenv(name), "1");
    tarvos::platform::tuneDisplayConnection(); // no X connection here: only the environment changes
    EXPECT_FALSE(qEnvironmentVariableIsSet(name));

    // A value already present counts as the user's own choice.
    qputenv(name, "0");
    tarvos::platform::prepareDisplayConnection();
    tarvos::platform::tuneDisplayConnection();
    EXPECT_EQ(qgetenv(name), "0");
    // Unset again so later tests in this process do not see it.
    qunsetenv(name);
}

} // namespace
