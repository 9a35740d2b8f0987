// The game ended from outside on a display of its own: its window destroyed by another X client, and
// the X server itself ended. Either way the game saves what the player is owed and ends. And the game
// started where the toolkit cannot show it (no display, or a platform that cannot start) ends at
// once, saying so, while it starts wherever the toolkit can.
#include <csignal>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ini_text.h"
#include "system_env.h"

using tarvos::support::iniSections;
using tarvos::support::iniText;
using tarvos::systemtest::clickAt;
using tarvos::systemtest::env;
using tarvos::systemtest::runTool;
using tarvos::systemtest::settledLook;
using tarvos::systemtest::startGame;
using tarvos::systemtest::startOwnXvfb;
using tarvos::systemtest::waitForLook;

namespace {

// An Xvfb of the test's own, which the test may end, with the game started on it.
class GameOnItsOwnServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared test display stands for the machine having what these tests need.
        if (env("TARVOS_TEST_XVFB_DISPLAY").isEmpty())
            GTEST_SKIP() << "TARVOS_TEST_XVFB_DISPLAY is not set: no X server for the game";
        ASSERT_TRUE(home.isValid());

        std::string why;
        display = startOwnXvfb(server, {"-screen", "0", "1280x1024x24", "-dpi", "96"}, why);
        ASSERT_FALSE(display.isEmpty()) << why;

        // A stored profile of 1000 credits, silent, at the fastest reels.
        QDir().mkpath(home.filePath("config"));
        QFile ini(home.filePath("config/tarvos.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(iniText(
            {{"player1", {{"soundonoff", "0"}, {"machinepay", "5"}, {"reelspeed", "1"}, {"bank", "1000"}}}}));
        ini.close();

        qputenv("DISPLAY", display.toLocal8Bit()); // for the X tools this test runs
        // The first game of seed 1 wins 47 credits, and the first card drawn after it is a club.
        window = startGame(game, TARVOS_GAME_EXECUTABLE, display, home.path());
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
        const auto size = QRegularExpression(R"(Geometry: (\d+)x(\d+))")
                              .match(runTool("xdotool", {"getwindowgeometry", window}));
        ASSERT_TRUE(size.hasMatch());
        menuBar = size.captured(2).toInt() - 557;
    }
    void TearDown() override {
        for (QProcess *process : {&game, &server})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    // A rectangle of the client area, given in twips, in pixels of the window.
    QRect place(int left, int top, int width, int height) const {
        return {left / 15, top / 15 + menuBar, width / 15, height / 15};
    }
    void click(const QRect &area) const { clickAt(window, area.center()); }
    // Waits until the area looks like `look` (or, with same false, unlike it); true when it did in time.
    bool waitFor(const QRect &area, const QImage &look, bool same, int timeoutMs) const {
        return waitForLook(display, window, area, look, same, timeoutMs);
    }

    // Plays a bet of 1 on 25 lines, gambles its win on black and wins the draw: 94 credits at risk on
    // the open panel, none of them in bank.
    void winAndDoubleOnBlack() {
        const QRect bet = place(600, 7590, 1320, 615);                 // play(1)
        const QRect card = place(3870 + 1080, 990 + 1080, 1560, 2355); // the card place on the panel
        // The last-stake meter (lbllast), which a game that starts writes and which keeps it: even a
        // game over between two pictures is seen.
        const QRect stake = place(7110, 405, 1845, 375);
        const QImage noStake = settledLook(display, window, stake);
        const QImage idle = settledLook(display, window, bet);
        ASSERT_FALSE(noStake.isNull() || idle.isNull()) << "no screenshot";
        click(bet);
        ASSERT_TRUE(waitFor(stake, noStake, false, 30000)) << "the game did not start";
        ASSERT_TRUE(waitFor(bet, idle, true, 60000)) << "the game did not end";
        const QRect offer = place(10035, 6990, 1395, 1200); // doublebutton, disabled by the opening
        const QImage offered = settledLook(display, window, offer);
        ASSERT_FALSE(offered.isNull()) << "no screenshot";
        click(offer);
        ASSERT_TRUE(waitFor(offer, offered, false, 15000)) << "the gamble did not open";
        // The panel painted whole, with the joker in the card place.
        const QImage joker = settledLook(display, window, card);
        ASSERT_FALSE(joker.isNull()) << "no screenshot";
        click(place(3870 + 2680, 990 + 3480, 1020, 450)); // betblack
        // The card shows once the draw is decided; the panel stays open on the won draw.
        ASSERT_TRUE(waitFor(card, joker, false, 15000)) << "no card was drawn";
    }

    // Waits for the game to end by itself; true when it did within the time.
    bool endsWithin(int timeoutMs) {
        return game.waitForFinished(timeoutMs) && game.exitStatus() == QProcess::NormalExit &&
               game.exitCode() == 0;
    }

    // The stored profile of player 1, key by key.
    std::map<std::string, std::string> storedProfile() const {
        QFile file(home.filePath("config/tarvos.ini"));
        std::map<std::string, std::string> values;
        if (!file.open(QIODevice::ReadOnly)) return values;
        for (const auto &section : iniSections(file.readAll()))
            if (section.name == "player1")
                for (const auto &[key, value] : section.entries)
                    values[key.toStdString()] = value.toStdString();
        return values;
    }

    // The won game and the won draw, booked as collecting them would: 47 won, 47 more by the draw.
    void expectTheCreditsOwedStored() {
        auto stored = storedProfile();
        EXPECT_EQ(stored["games"], "1");
        EXPECT_EQ(stored["wager"], "25");
        EXPECT_EQ(stored["total"], "94");
        EXPECT_EQ(stored["bank"], "1069"); // 1000 - 25 + 94
    }

    QTemporaryDir home;
    QProcess server;
    QProcess game;
    QString display;
    QString window;  // X window id of the game window
    int menuBar = 0; // height of the menu bar above the client area, in pixels
};

TEST_F(GameOnItsOwnServer, TheWindowDestroyedByAnotherClientSavesTheCreditsOwedAndEnds) {
    ASSERT_NO_FATAL_FAILURE(winAndDoubleOnBlack());
    runTool("xdotool", {"windowclose", window});
    EXPECT_TRUE(endsWithin(5000)) << "the game did not end when its window was destroyed";
    expectTheCreditsOwedStored();
}

TEST_F(GameOnItsOwnServer, TheXServerEndedSavesTheCreditsOwedAndEnds) {
    ASSERT_NO_FATAL_FAILURE(winAndDoubleOnBlack());
    server.terminate();
    EXPECT_TRUE(endsWithin(5000)) << "the game did not end when its X server did";
    expectTheCreditsOwedStored();
}

// A display number at which no X server listens: neither its socket file nor its abstract socket exists.
QString displayWithNoServer() {
    QFile sockets("/proc/net/unix");
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int n = 7913;; ++n) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        if (!QFile::exists(QString::fromLatin1(socket)) && !listening.contains("@" + socket + "\n"))
            return ":" + QString::number(n);
    }
}

// How a start from the command line went.
struct Start {
    bool ran = false;    // the game got past its start: it took SIGTERM as its own, and was sent it
    bool signal = false; // it was ended by a signal: an abort or crash of the toolkit, or the SIGTERM
    int status = 0;      // its exit status
    QString errors;      // what it wrote on standard error
};

// Whether the process handles SIGTERM and SIGHUP itself, as the game does once its window has been
// loaded. (The toolkit's framebuffer platform takes SIGTERM, not SIGHUP, while it starts.)
bool catchesTermination(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const auto caught =
        QRegularExpression(R"(SigCgt:\s*([0-9a-f]+))").match(QString::fromLatin1(status.readAll()));
    const auto handled = caught.hasMatch() ? caught.captured(1).toULongLong(nullptr, 16) : 0;
    return (handled >> (SIGTERM - 1) & 1) && (handled >> (SIGHUP - 1) & 1);
}

// Starts the game as a player would from a shell with only the display settings given (DISPLAY,
// QT_QPA_PLATFORM; empty: unset) and those of `extra`, a home of its own holding a profile and no
// sound server. A game that gets past its start is asked to end through its shutdown.
Start startFromAShell(const QString &display, const QString &platform, const QStringList &arguments,
                      const QProcessEnvironment &extra = {}) {
    QTemporaryDir home;
    QDir().mkpath(home.filePath("config"));
    QFile ini(home.filePath("config/tarvos.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(iniText({{"player1", {{"soundonoff", "0"}, {"bank", "1000"}}}}));
    ini.close();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"})
        e.remove(name);
    if (!display.isEmpty()) e.insert("DISPLAY", display);
    if (!platform.isEmpty()) e.insert("QT_QPA_PLATFORM", platform);
    e.insert("HOME", home.path());
    e.insert("XDG_CONFIG_HOME", home.filePath("config"));
    e.insert("XDG_RUNTIME_DIR", home.path());
    e.insert("PULSE_SERVER", home.filePath("no-sound-server"));
    e.insert(extra);
    QProcess game;
    game.setProcessEnvironment(e);
    game.start(TARVOS_GAME_EXECUTABLE, arguments);
    Start start;
    if (!game.waitForStarted(10000)) return start;
    QElapsedTimer waited;
    waited.start();
    while (game.state() == QProcess::Running && waited.elapsed() < 30000) {
        if (catchesTermination(game.processId())) {
            start.ran = true;
            ::kill(pid_t(game.processId()), SIGTERM);
            break;
        }
        game.waitForFinished(20);
    }
    if (!game.waitForFinished(15000)) game.kill();
    game.waitForFinished(5000);
    start.signal = game.exitStatus() != QProcess::NormalExit;
    start.status = game.exitCode();
    start.errors = QString::fromLocal8Bit(game.readAllStandardError());
    return start;
}

// A start where the toolkit cannot show the game: one line, status 1, never the toolkit's abort
// (status 134, a core dump where those are on) or crash.
void expectRefused(const Start &start, const QString &line) {
    EXPECT_FALSE(start.ran) << "the game started";
    EXPECT_FALSE(start.signal) << "ended by a signal: " << start.errors.toStdString();
    EXPECT_EQ(start.status, 1);
    EXPECT_EQ(start.errors.toStdString(), ("tarvos: " + line + "\n").toStdString());
}

// A start from a shell that the game refuses, and the line it says why in.
struct RefusedStart {
    const char *what;
    QString display; // empty: DISPLAY unset
    QString platform;
    QStringList arguments;
    QString line;
    QProcessEnvironment extra = {};
};

void expectRefused(const RefusedStart &c) {
    SCOPED_TRACE(c.what);
    expectRefused(startFromAShell(c.display, c.platform, c.arguments, c.extra), c.line);
}

// Environment variables, given as name, value, ...
QProcessEnvironment environment(std::initializer_list<QString> namesAndValues) {
    QProcessEnvironment e;
    for (auto i = namesAndValues.begin(); i != namesAndValues.end(); i += 2)
        e.insert(*i, *(i + 1));
    return e;
}

// A start where the toolkit shows the game: it runs and ends cleanly on SIGTERM.
void expectRuns(const Start &start) {
    EXPECT_TRUE(start.ran) << "the game did not start: " << start.errors.toStdString();
    EXPECT_FALSE(start.signal) << "ended by a signal: " << start.errors.toStdString();
    EXPECT_EQ(start.status, 0);
    EXPECT_FALSE(start.errors.contains("tarvos:")) << start.errors.toStdString();
}

TEST(GameWithoutADisplay, SaysSoInOneLineOnStandardErrorAndEndsWithStatusOne) {
    const QString nowhere = displayWithNoServer();
    const QString cannot = "cannot open the X display \"" + nowhere + "\"";
    const RefusedStart cases[] = {
        {"a display with no server", nowhere, {}, {}, cannot},
        {"the X platform named", nowhere, "xcb", {}, cannot},
        {"the X platform named with options",
         {},
         {},
         {"-platform", "XCB:foo"},
         "no X display to open (DISPLAY is not set)"},
        {"the X platform named last", nowhere, {}, {"-platform", "offscreen", "--platform", "xcb"}, cannot},
        {"a display named on the command line", ":0", {}, {"-display", nowhere}, cannot},
        {"the same with two dashes", ":0", {}, {"--display", nowhere}, cannot},
        {"no display named", {}, {}, {}, "no X display to open (DISPLAY is not set)"},
        {"what is no option of the toolkit",
         {},
         {},
         {"--platform=offscreen"},
         "no X display to open (DISPLAY is not set)"},
    };
    for (const RefusedStart &c : cases)
        expectRefused(c);
}

TEST(GameOnAPlatformThatCannotStart, SaysSoInOneLineOnStandardErrorAndEndsWithStatusOne) {
    const QString nowhere = displayWithNoServer();
    const QString notInstalled = "the platform \"nosuch\" is not installed";
    // A Wayland platform installed (one that provides none, as the toolkit finds out), with no
    // compositor to take its connection.
    const QStringList wayland = {"-platformpluginpath", TARVOS_FAKE_PLATFORMS};
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    const QString noDevice = devices.filePath("no-device");
    // The display devices the KMS plugin of eglfs uses: one that is not there.
    QFile kmsConfig(devices.filePath("kms.json"));
    ASSERT_TRUE(kmsConfig.open(QIODevice::WriteOnly));
    kmsConfig.write(("{\"device\": \"" + noDevice + "\"}").toUtf8());
    kmsConfig.close();
    const RefusedStart cases[] = {
        {"a platform not installed", nowhere, "nosuch", {}, notInstalled},
        {"the same on the command line", {}, {}, {"-platform", "nosuch"}, notInstalled},
        {"the first of two that cannot", nowhere, "nosuch;xcb", {}, notInstalled},
        {"after an X display that cannot be opened",
         nowhere,
         {},
         {"-platform", "xcb;nosuch"},
         "cannot open the X display \"" + nowhere + "\""},
        {"none named", nowhere, {}, {"-platform", ""}, "no platform named to start"},
        {"a Wayland display no compositor takes", nowhere, "wayland", wayland,
         "cannot open the Wayland display \"wayland-0\""},
        {"and no X display after it", nowhere, "wayland;xcb", wayland,
         "cannot open the Wayland display \"wayland-0\""},
        // Platforms that find no device inside their plugin, each pointed at one that is not there
        // so that a machine that has one refuses them all the same. The framebuffer's plugin starts
        // without a screen; the other two end the toolkit with a fatal message while it starts them.
        {"a framebuffer that is not there",
         nowhere,
         "linuxfb:fb=" + noDevice,
         {},
         "the platform \"linuxfb\" cannot start: Failed to open framebuffer " + noDevice +
             " (No such file or directory); linuxfb: Failed to initialize screen; no screens available, "
             "assuming 24-bit color"},
        {"a display device that is not there",
         nowhere,
         {},
         {"-platform", "eglfs"},
         "the platform \"eglfs\" cannot start: Could not open DRM device",
         environment({"QT_QPA_EGLFS_INTEGRATION", "eglfs_kms", "QT_QPA_EGLFS_KMS_CONFIG", kmsConfig.fileName()})},
        // Its plugin fails before the toolkit has taken its name.
        {"an EGL display that cannot be opened",
         nowhere,
         "minimalegl",
         {},
         "the platform \"minimalegl\" cannot start: EGL error",
         environment({"EGL_PLATFORM", "x11"})},
        {"the same after a platform that is not installed",
         nowhere,
         "nosuch;minimalegl",
         {},
         "the platform \"minimalegl\" cannot start: EGL error",
         environment({"EGL_PLATFORM", "x11"})},
    };
    for (const RefusedStart &c : cases)
        expectRefused(c);
}

TEST(GameOnAPlatformOtherThanX, RunsWithoutAnXDisplay) {
    const QString nowhere = displayWithNoServer();
    struct Case {
        const char *what;
        QString display;
        QString platform;
        QStringList arguments;
    };
    const Case cases[] = {
        {"-platform", {}, {}, {"-platform", "offscreen"}},
        {"--platform", {}, {}, {"--platform", "offscreen"}},
        {"QT_QPA_PLATFORM", {}, "minimal", {}},
        {"after an X display that cannot be opened", nowhere, "xcb;offscreen", {}},
        {"with an X display named that it does not use",
         {},
         {},
         {"--platform", "offscreen", "--display", nowhere}},
        {"after a platform that is not installed", nowhere, "nosuch;offscreen", {}},
        {"after a Wayland display no compositor takes",
         nowhere,
         "wayland;offscreen",
         {"-platformpluginpath", TARVOS_FAKE_PLATFORMS}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRuns(startFromAShell(c.display, c.platform, c.arguments));
    }
}

TEST(GameOnAPlatformOtherThanX, PassesOnWhatTheToolkitSaysWhileItStartsThePlatform) {
    // A runtime folder others may read: the toolkit warns of it while the application is made.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadGroup | QFile::ExeGroup |
                                                          QFile::ReadOther | QFile::ExeOther));
    const Start start = startFromAShell({}, "offscreen", {}, environment({"XDG_RUNTIME_DIR", runtime.path()}));
    expectRuns(start);
    EXPECT_TRUE(start.errors.contains("QStandardPaths: wrong permissions on runtime directory " + runtime.path()))
        << start.errors.toStdString();
}

// An X server of two screens, 0 and 1, started by the test.
class GameOnAServerOfTwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (env("TARVOS_TEST_XVFB_DISPLAY").isEmpty())
            GTEST_SKIP() << "TARVOS_TEST_XVFB_DISPLAY is not set: no X server for the game";
        std::string why;
        display = startOwnXvfb(server, {"-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24"}, why);
        ASSERT_FALSE(display.isEmpty()) << why;
    }
    void TearDown() override {
        server.kill();
        server.waitForFinished(5000);
    }
    QProcess server;
    QString display;
};

TEST_F(GameOnAServerOfTwoScreens, RunsOnEitherScreenAndRefusesAScreenItDoesNotHave) {
    const QString nowhere = displayWithNoServer();
    expectRuns(startFromAShell(display + ".1", {}, {}));
    expectRuns(startFromAShell(nowhere, {}, {"--display", display + ".0"}));
    expectRefused(startFromAShell(display + ".2", {}, {}),
                  "cannot open the X display \"" + display + ".2\": the server has no such screen");
    // The toolkit reads this number as -1 and crashes.
    expectRefused(startFromAShell({}, {}, {"-display", display + ".4294967295"}),
                  "cannot open the X display \"" + display + ".4294967295\": the server has no such screen");
}

} // namespace
