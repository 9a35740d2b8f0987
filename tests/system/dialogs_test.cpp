// The game's dialogs on a real X display, driven with real X input (XTEST through xdotool): the game
// window behind the options dialog takes no key, and the about box's site button reports an opener
// that ends with an error.
#include <csignal>
#include <gtest/gtest.h>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/ini_text.h"
#include "system_env.h"

using tarvos::support::iniSections;
using tarvos::support::iniText;
using tarvos::systemtest::clickAt;
using tarvos::systemtest::env;
using tarvos::systemtest::grabWindow;
using tarvos::systemtest::runTool;
using tarvos::systemtest::waitForWindowNamed;

namespace {

const QString kSite = QStringLiteral("https://www.tolvik-slots.example/");

// The game under the test display with a home of its own and a stored player holding 1000 credits,
// and a desktop opener of the test's own first on its PATH: it records its arguments and fails with 3.
class DialogsUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        display = env("TARVOS_TEST_XVFB_DISPLAY");
        if (display.isEmpty()) GTEST_SKIP() << "TARVOS_TEST_XVFB_DISPLAY names no X display for the game";
        ASSERT_TRUE(home.isValid());
        qputenv("DISPLAY", display.toLocal8Bit());
        QDir().mkpath(home.filePath("config"));
        QDir().mkpath(home.filePath("bin"));
        writeFile("config/tarvos.ini", iniText({{"player1",
                                                 {{"soundonoff", "0"},
                                                  {"machinepay", "5"},
                                                  {"reelspeed", "1"},
                                                  {"bank", "1000"},
                                                  {"currentplayer", "Ann"}}}}));
        writeFile("bin/xdg-open", QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nexit 3\n")
                                      .arg(home.filePath("opened"))
                                      .toLocal8Bit());
        QFile(home.filePath("bin/xdg-open"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("QT_QPA_PLATFORM");
        e.insert("DISPLAY", display);
        e.insert("HOME", home.path());
        e.insert("XDG_CONFIG_HOME", home.filePath("config"));
        e.insert("PULSE_SERVER", home.filePath("no-sound-server"));
        e.insert("PATH", home.filePath("bin") + ":" + e.value("PATH"));
        e.insert("TARVOS_SEED", "1");
        game.setProcessEnvironment(e);
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        game.start(TARVOS_GAME_EXECUTABLE, {});
        ASSERT_TRUE(game.waitForStarted(10000));
        window = windowNamed("^Current Player");
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
        menuBar = tarvos::systemtest::menuBarHeight(window);
        ASSERT_GE(menuBar, 0);
        // A click on the credit meter puts the keyboard on the game window.
        click(window, {400, menuBar + 40});
    }
    void TearDown() override {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
    }

    void writeFile(const QString &name, const QByteArray &text) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString readFile(const QString &name) const {
        QFile file(home.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The visible window of the game whose title matches; empty when there is none.
    QString shown(const QString &pattern) const {
        return waitForWindowNamed(game.processId(), pattern, true, 0);
    }
    // The same, waiting up to 15 s for it to come (present) or to go (!present).
    QString windowNamed(const QString &pattern, bool present = true) const {
        return waitForWindowNamed(game.processId(), pattern, present, 15000);
    }
    static void click(const QString &on, QPoint at) { clickAt(on, at); }
    // Real key presses through XTEST, with the keyboard on the given window.
    static void typeOn(const QString &on, const QString &keys) {
        runTool("xdotool", {"windowfocus", "--sync", on});
        runTool("xdotool", {"key", "--delay", "100", keys});
    }

    // A picture of the game window as the X server shows it.
    QImage grab() const { return grabWindow(display, window); }
    // The last-stake meter (lbllast below "Last Bet"), which a game that starts writes.
    QImage lastStake() const { return grab().copy(QRect(7110 / 15, 405 / 15 + menuBar, 1845 / 15, 25)); }

    // The middle of the n-th command (from 1) of the menu bar.
    QPoint menuCommand(int n) const { return tarvos::systemtest::menuCommand(grab(), menuBar, n); }

    // The stored value of player 1.
    std::string stored(const QString &key) const {
        for (const auto &s : iniSections(readFile("config/tarvos.ini").toUtf8()))
            if (s.name == "player1")
                for (const auto &[k, value] : s.entries)
                    if (k == key) return value.toStdString();
        return {};
    }

    QString display;
    QTemporaryDir home;
    QProcess game;
    QString window;  // X window id of the game window
    int menuBar = 0; // height of the menu bar in pixels
};

TEST_F(DialogsUnderX, ASpaceTypedWithTheOptionsDialogOpenPlaysNoGameAndLeavesTheStoredProfileAsItWas) {
    const QPoint options = menuCommand(4);
    ASSERT_FALSE(options.isNull()) << "no Options command found on the menu bar";
    click(window, options);
    const QString dialog = windowNamed("^Tarvos Options$");
    ASSERT_FALSE(dialog.isEmpty()) << "the Options command opened no dialog";

    // The keyboard on the game window behind the dialog, as a window manager may leave it. A game the
    // key started would run before the program takes the Escape below, and the closing steps would store it.
    const QImage idle = lastStake();
    typeOn(window, "space");
    typeOn(window, "space");

    // Escape closes it as its close box does, and the closing steps store the profile. The program takes
    // its input in order: once it has stored the profile (the file then holds the statistics it lacked),
    // it has taken the spaces before the Escape, and a game they started would have shown its stake.
    typeOn(dialog, "Escape");
    ASSERT_TRUE(windowNamed("^Tarvos Options$", false).isEmpty()) << "the dialog did not close";
    QElapsedTimer saving;
    saving.start();
    while (stored("games").empty() && saving.elapsed() < 30000)
        QThread::msleep(50);
    ASSERT_FALSE(stored("games").empty())
        << "the closing steps stored no profile: " << readFile("config/tarvos.ini").toStdString();
    EXPECT_EQ(lastStake(), idle) << "a game started behind the dialog";
    EXPECT_EQ(stored("games"), "0") << readFile("config/tarvos.ini").toStdString();
    EXPECT_EQ(stored("wager"), "0");
    EXPECT_EQ(stored("total"), "0");
    EXPECT_EQ(stored("bank"), "1000");
    EXPECT_EQ(stored("currentplayer"), "Ann");

    // The same key with the dialog closed plays a game: the keys above did reach the program.
    typeOn(window, "space");
    QElapsedTimer timer;
    timer.start();
    while (lastStake() == idle && timer.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_NE(lastStake(), idle) << "the space played no game";
    ASSERT_EQ(::kill(pid_t(game.processId()), SIGTERM), 0);
    ASSERT_TRUE(game.waitForFinished(15000));
    EXPECT_EQ(stored("games"), "1") << readFile("config/tarvos.ini").toStdString();
    EXPECT_EQ(stored("wager"), "25");
    const std::string total = stored("total");
    ASSERT_FALSE(total.empty()) << readFile("config/tarvos.ini").toStdString();
    EXPECT_EQ(stored("bank"), std::to_string(1000 - 25 + std::stoi(total)));
}

TEST_F(DialogsUnderX, TheSiteButtonReportsAnOpenerThatEndsWithAnErrorAndTheGameGoesOn) {
    typeOn(window, "alt+a");
    const QString about = windowNamed("^About slots_tarvos$");
    ASSERT_FALSE(about.isEmpty()) << "Alt+A opened no about box";
    // cmdtolvik: 2400, 960 twips, 2715 x 333.
    click(about, {(2400 + 2715 / 2) / 15, (960 + 333 / 2) / 15});
    const QString report = windowNamed("^ExecuteLink$");

    ASSERT_FALSE(report.isEmpty()) << "the failure was not reported";
    EXPECT_EQ(readFile("opened").toStdString(), "1\n" + kSite.toStdString() + "\n");
    typeOn(report, "Return");
    EXPECT_TRUE(windowNamed("^ExecuteLink$", false).isEmpty()) << "Return did not answer the report";
    EXPECT_FALSE(shown("^About slots_tarvos$").isEmpty()) << "the about box went with the report";
    EXPECT_EQ(game.state(), QProcess::Running);
}

} // namespace
