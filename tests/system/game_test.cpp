#include <csignal>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "platform/qt_settings.h"
#include "system_env.h"

#ifdef TARVOS_HAVE_X11
#include <X11/Xlib.h>
#endif

using tarvos::platform::IniSettingsStore;
using tarvos::systemtest::env;
using tarvos::systemtest::runTool;

namespace {

const QStringList kProfileKeys = {"howmanyspins", "soundonoff",     "machinepay",   "winroll",
                                  "reelspeed",    "amountinvested", "wager",        "total",
                                  "bank",         "games",          "currentplayer"};

// The game started under the test display with a home of its own, so it reads and writes only there.
class GameUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        display = env("TARVOS_TEST_XVFB_DISPLAY");
        if (display.isEmpty()) GTEST_SKIP() << "TARVOS_TEST_XVFB_DISPLAY names no X display for the game";
        ASSERT_TRUE(home.isValid());
        qputenv("DISPLAY", display.toLocal8Bit()); // for the X tools this test runs
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("QT_QPA_PLATFORM"); // the other tests run offscreen; the game runs on the display
        e.insert("DISPLAY", display);
        e.insert("HOME", home.path());
        e.insert("XDG_CONFIG_HOME", home.filePath("config"));
        // No sound server: the game plays silence (and cannot disturb a recording of the sound tests).
        e.insert("PULSE_SERVER", home.filePath("no-sound-server"));
        game.setProcessEnvironment(e);
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        game.start(TARVOS_GAME_EXECUTABLE, {});
        ASSERT_TRUE(game.waitForStarted(10000));
        window =
            runTool("xdotool",
                    {"search", "--sync", "--onlyvisible", "--pid", QString::number(game.processId())}, 30000)
                .split('\n', Qt::SkipEmptyParts)
                .value(0);
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    }
    void TearDown() override {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
    }

    // True when the game ended by itself within the time, with exit code 0.
    bool endsCleanly(int timeoutMs) {
        if (!game.waitForFinished(timeoutMs)) return false;
        return game.exitStatus() == QProcess::NormalExit && game.exitCode() == 0;
    }

    QString iniText() const {
        QFile file(home.filePath("config/tarvos.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Keys of a section of the stored file, in file order.
    QStringList storedKeys(const QString &section) const {
        QFile file(home.filePath("config/tarvos.ini"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (const auto &s : IniSettingsStore::parse(file.readAll())) {
            if (s.name != section) continue;
            QStringList keys;
            for (const auto &[key, value] : s.entries)
                keys << key;
            return keys;
        }
        return {};
    }

    QString display;
    QTemporaryDir home;
    QProcess game;
    QString window; // X window id of the game window
};

#ifdef TARVOS_HAVE_X11
// Asks the window to close as a close box or a window manager does: a WM_DELETE_WINDOW message.
bool sendDeleteWindow(const QString &display, unsigned long windowId) {
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, windowId, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
}
#endif

TEST_F(GameUnderX, OpensAtTheTopLeftWithItsDesignSizeAndSavesPlayerOneWhenClosed) {
    const QString geometry = runTool("xdotool", {"getwindowgeometry", window});
    const auto position = QRegularExpression(R"(Position: (-?\d+),(-?\d+))").match(geometry);
    const auto size = QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(geometry);
    ASSERT_TRUE(position.hasMatch() && size.hasMatch()) << geometry.toStdString();
    EXPECT_EQ(position.captured(1).toInt(), 0);
    EXPECT_EQ(position.captured(2).toInt(), 0);
    // 807 x 557 pixels of game surface, with the menu bar above it.
    EXPECT_EQ(size.captured(1).toInt(), 807);
    EXPECT_GE(size.captured(2).toInt(), 557 + 15);
    EXPECT_LE(size.captured(2).toInt(), 557 + 40);

    // The window is painted: a screenshot has many colours, not a blank.
    const QByteArray png = [&] {
        QProcess import;
        import.start("import", {"-display", display, "-window", window, "png:-"});
        import.waitForFinished(15000);
        return import.readAllStandardOutput();
    }();
    const QImage shot = QImage::fromData(png, "PNG");
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

#ifdef TARVOS_HAVE_X11
    ASSERT_TRUE(sendDeleteWindow(display, window.toULong()));
    EXPECT_TRUE(endsCleanly(15000)) << "the game did not end on its close box";
    EXPECT_TRUE(iniText().contains("[player1]")) << iniText().toStdString();
    EXPECT_EQ(storedKeys("player1"), kProfileKeys);
#else
    GTEST_SKIP() << "built without X11";
#endif
}

TEST_F(GameUnderX, ATerminationSignalClosesTheGameThroughItsShutdown) {
    ASSERT_EQ(::kill(pid_t(game.processId()), SIGTERM), 0);
    EXPECT_TRUE(endsCleanly(15000)) << "the game did not end on SIGTERM";
    EXPECT_EQ(storedKeys("player1"), kProfileKeys);
}

} // namespace
