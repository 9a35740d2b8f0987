#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include "platform/sound/wave.h"
#include "support/ini_text.h"
#include "system_env.h"
#include "window/sounds.h"

using tarvos::support::IniSection;
using tarvos::support::iniSections;
using tarvos::support::iniValue;
using tarvos::systemtest::clickAt;
using tarvos::systemtest::closeWindow;
using tarvos::systemtest::env;
using tarvos::systemtest::grabWindow;
using tarvos::systemtest::menuBarHeight;
using tarvos::systemtest::millisecondsOf;
using tarvos::systemtest::runTool;
using tarvos::systemtest::settledLook;
using tarvos::systemtest::SoundServer;
using tarvos::systemtest::startGame;
using tarvos::systemtest::tryTool;
using tarvos::systemtest::waitForLook;
using tarvos::systemtest::waitForWindowNamed;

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
        window = startGame(game, program, display, home.path(), gameEnvironment, atOnce);
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    }
    void TearDown() override {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished(5000);
        }
    }

    // True when the game ended by itself within the time, with the exit code.
    bool endsCleanly(int timeoutMs, int exitCode = 0) {
        if (!game.waitForFinished(timeoutMs)) return false;
        return game.exitStatus() == QProcess::NormalExit && game.exitCode() == exitCode;
    }

    // Writes a settings file of the game's own home before the game starts.
    bool writeSettings(const QString &file, const std::vector<IniSection> &sections) {
        QDir().mkpath(home.filePath("config"));
        QFile ini(home.filePath("config/" + file));
        return ini.open(QIODevice::WriteOnly) && ini.write(tarvos::support::iniText(sections)) >= 0;
    }

    QString iniText() const {
        QFile file(home.filePath("config/tarvos.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Keys of a section of the stored file, in file order.
    QStringList storedKeys(const QString &section) const {
        QFile file(home.filePath("config/tarvos.ini"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (const auto &s : iniSections(file.readAll())) {
            if (s.name != section) continue;
            QStringList keys;
            for (const auto &[key, value] : s.entries)
                keys << key;
            return keys;
        }
        return {};
    }

    // A value of a section of the stored file; empty when missing.
    QString storedValue(const QString &section, const QString &key) const {
        QFile file(home.filePath("config/tarvos.ini"));
        return file.open(QIODevice::ReadOnly) ? iniValue(file.readAll(), section, key) : QString();
    }

    // A control's place in the window from its place on the game surface in twips; the surface starts
    // below the menu bar, whose height follows from the window's. Empty when the window tells no size.
    QRect onScreen(int left, int top, int width, int height) const {
        const int menuBar = menuBarHeight(window);
        if (menuBar < 0) return {};
        return QRect(left / 15, top / 15 + menuBar, width / 15, height / 15);
    }

    // A click of the left button in the middle of place.
    void click(const QRect &place) const { clickAt(window, place.center()); }
    // Plays the game a click on the bet button place starts, and waits until it has ended. A game
    // that starts writes its stake in the last-stake meter (lbllast: 7110, 405 twips, 25 pixels high),
    // which keeps it, so even a game over between two pictures is seen; the bet buttons are locked
    // while a game runs and unlocked once it has.
    void playAndWaitForTheEnd(const QRect &bet) {
        const QRect stake = onScreen(7110, 405, 1845, 375);
        const QImage noStake = settledLook(display, window, stake);
        const QImage idle = settledLook(display, window, bet);
        ASSERT_FALSE(noStake.isNull() || idle.isNull()) << "no screenshot";
        click(bet);
        ASSERT_TRUE(waitForLook(display, window, stake, noStake, false, 30000)) << "the game did not start";
        ASSERT_TRUE(waitForLook(display, window, bet, idle, true, 60000)) << "the game did not end";
    }

    // A picture of the game window as the X server shows it.
    QImage grab() const { return grabWindow(display, window); }

    QString display;
    QTemporaryDir home;
    QString program = TARVOS_GAME_EXECUTABLE;
    QProcessEnvironment gameEnvironment; // what the game gets beside the test's own home and seed
    bool atOnce = false;                 // the test goes on as soon as the window shows
    QProcess game;
    QString window; // X window id of the game window
};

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
    const QImage shot = grab();
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

#ifdef TARVOS_HAVE_X11
    ASSERT_TRUE(closeWindow(display, window));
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

// The game started on a stored profile of the test's own.
class GameWithAProfile : public GameUnderX {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeSettings(
            "tarvos.ini",
            {{"player1", {{"soundonoff", "0"}, {"machinepay", "5"}, {"reelspeed", "1"}, {"bank", "1000"}}}}));
        GameUnderX::SetUp();
    }
};

// The same, with the one-time autoplay notice already seen.
class GameWithAutoplaySeen : public GameWithAProfile {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeSettings("kestrun.ini", {{"notice", {{"autoplay", "-1"}}}}));
        GameWithAProfile::SetUp();
    }
};

#ifdef TARVOS_HAVE_X11
TEST_F(GameWithAProfile, ABetOfOneOnTwentyFiveLinesPlaysOneGameAndTheStoredProfileBooksItsStakeAndWin) {
    // play(1), the bet of 1 a line: 600, 7590 twips, 1320 x 615.
    const QRect bet = onScreen(600, 7590, 1320, 615);
    ASSERT_FALSE(bet.isEmpty()) << "the window tells no size";
    playAndWaitForTheEnd(bet);
    if (HasFatalFailure()) return;

    const QImage shot = grab();
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "the window after the game is blank";

    ASSERT_TRUE(closeWindow(display, window));
    EXPECT_TRUE(endsCleanly(15000)) << "the game did not end on its close box";
    EXPECT_EQ(storedValue("player1", "games"), "1") << iniText().toStdString();
    EXPECT_EQ(storedValue("player1", "wager"), "25");
    bool isNumber = false;
    const int total = storedValue("player1", "total").toInt(&isNumber);
    ASSERT_TRUE(isNumber) << iniText().toStdString();
    EXPECT_GE(total, 0);
    EXPECT_EQ(storedValue("player1", "bank"), QString::number(1000 - 25 + total));
}

// Autoplay on the real program for a while, then the close box in the middle of whatever runs: every
// game played is booked, and the credits balance to the credit.
TEST_F(GameWithAutoplaySeen, AutoplayRunsGameAfterGameAndTheClosedProfileBalances) {
    // autoplayon: 7335, 6990 twips, 1335 x 600.
    const QRect autoplay = onScreen(7335, 6990, 1335, 600);
    ASSERT_FALSE(autoplay.isEmpty()) << "the window tells no size";
    // The credit meter (Lblcredit: 3000, 80 twips, 1095 x 300) changes at most twice in a game, at its
    // start and at its booking: once it has shown four new amounts, at least two games have been played.
    const QRect credits = onScreen(3000, 80, 1095, 300);
    QImage amount = settledLook(display, window, credits);
    ASSERT_FALSE(amount.isNull()) << "no screenshot";
    click(autoplay);
    int amounts = 0;
    QElapsedTimer waited;
    waited.start();
    while (amounts < 4 && waited.elapsed() < 180000) {
        const QImage now = settledLook(display, window, credits);
        if (!now.isNull() && now != amount) {
            ++amounts;
            amount = now;
        }
    }
    ASSERT_EQ(amounts, 4) << "autoplay showed " << amounts << " new amounts of credits in "
                          << waited.elapsed() / 1000 << " s";

    ASSERT_TRUE(closeWindow(display, window));
    EXPECT_TRUE(endsCleanly(15000)) << "the game did not end on its close box";
    bool isNumber = false;
    const int games = storedValue("player1", "games").toInt(&isNumber);
    ASSERT_TRUE(isNumber) << iniText().toStdString();
    EXPECT_GE(games, 2) << "autoplay played too few games";
    const int wager = storedValue("player1", "wager").toInt();
    const int total = storedValue("player1", "total").toInt();
    EXPECT_EQ(wager, 25 * games) << iniText().toStdString();
    EXPECT_EQ(storedValue("player1", "bank"), QString::number(1000 - wager + total))
        << iniText().toStdString();
}
#endif

// The game started on settings it cannot use: both files named pipes, or a profile file over the size
// bound. It starts with nothing stored, stays in control and leaves both paths as they were.
class GameWithPipesForSettings : public GameUnderX {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
        for (const char *file : {"config/tarvos.ini", "config/kestrun.ini"})
            ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(file)).constData(), 0600), 0);
        GameUnderX::SetUp();
    }
    bool isPipe(const char *file) const {
        struct stat info = {};
        return ::lstat(QFile::encodeName(home.filePath(file)).constData(), &info) == 0 &&
               S_ISFIFO(info.st_mode);
    }
};

TEST_F(GameWithPipesForSettings, StartsWithNothingStoredAndAutoplayAndASignalStillWork) {
    EXPECT_EQ(runTool("xdotool", {"getwindowname", window}).trimmed(), "Current Player");
    // autoplayon, which reads the notice from kestrun.ini: 7335, 6990 twips, 1335 x 600.
    const QRect autoplay = onScreen(7335, 6990, 1335, 600);
    ASSERT_FALSE(autoplay.isEmpty()) << "the window tells no size";
    click(autoplay);
    // The notice, shown as nothing is stored, taken with the Return key.
    const QString notice = waitForWindowNamed(game.processId(), "^Tolvik-Slots$", true, 30000);
    ASSERT_FALSE(notice.isEmpty()) << "autoplay showed no notice";
    runTool("xdotool", {"windowfocus", "--sync", notice});
    runTool("xdotool", {"key", "Return"});
    EXPECT_TRUE(waitForWindowNamed(game.processId(), "^Tolvik-Slots$", false, 30000).isEmpty())
        << "the notice stayed";
    ASSERT_EQ(::kill(pid_t(game.processId()), SIGTERM), 0);
    // Nothing could be stored: the close says so with its status.
    EXPECT_TRUE(endsCleanly(15000, 1)) << "the game did not end on SIGTERM with status 1";
    EXPECT_TRUE(isPipe("config/tarvos.ini"));
    EXPECT_TRUE(isPipe("config/kestrun.ini"));
}

#ifdef TARVOS_HAVE_X11
// The game on a settings folder that is a small file system with no room left.
class GameOnAFullDisk : public GameUnderX {
protected:
    void SetUp() override {
        if (env("TARVOS_TEST_XVFB_DISPLAY").isEmpty()) GTEST_SKIP() << "no X display for the game";
        ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
        mountPoint = QFile::encodeName(home.filePath("config"));
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
            mountPoint.clear();
            GTEST_SKIP() << "no small file system can be mounted here (needs root)";
        }
        std::vector<IniSection> sections;
        for (int slot = 1; slot <= 6; ++slot)
            sections.push_back({QString("player%1").arg(slot),
                                {{"soundonoff", "0"},
                                 {"machinepay", "5"},
                                 {"reelspeed", "1"},
                                 {"bank", QString::number(1000 * slot)},
                                 {"currentplayer", QString("P%1").arg(slot)}}});
        ASSERT_TRUE(writeSettings("tarvos.ini", sections));
        ASSERT_TRUE(writeSettings("kestrun.ini", {{"notice", {{"autoplay", "0"}}}}));
        old = iniText().toUtf8();
        QFile fill(home.filePath("config/filler"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (fill.write(page) == page.size()) {
        }
        GameUnderX::SetUp();
    }
    void TearDown() override {
        GameUnderX::TearDown();
        if (!mountPoint.isEmpty()) ::umount2(mountPoint.constData(), MNT_DETACH);
    }
    QByteArray mountPoint;
    QByteArray old;
};

TEST_F(GameOnAFullDisk, AGamePlayedAndClosedLeavesTheStoredProfilesByteForByte) {
    // play(1): 600, 7590 twips, 1320 x 615.
    const QRect bet = onScreen(600, 7590, 1320, 615);
    ASSERT_FALSE(bet.isEmpty()) << "the window tells no size";
    playAndWaitForTheEnd(bet);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(closeWindow(display, window));
    // The profile could not be stored: the close says so with its status.
    EXPECT_TRUE(endsCleanly(15000, 1)) << "the game did not end on its close box with status 1";
    EXPECT_EQ(iniText().toUtf8(), old);
    QFile notice(home.filePath("config/kestrun.ini"));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    EXPECT_EQ(notice.readAll(), QByteArray("[notice]\nautoplay=0\n"));
}
#endif

// The game with sound on, on a sound server of the test's own whose sink the test records, with the seed
// of a first game whose five reels stop with a click each and which wins a jingle.
class GameWithSoundOn : public GameUnderX {
protected:
    void SetUp() override {
        if (env("TARVOS_TEST_PULSE_SINK").isEmpty())
            GTEST_SKIP() << "TARVOS_TEST_PULSE_SINK says no PulseAudio is there to record";
        ASSERT_TRUE(sound.start());
        // The game starts once 0.1 s of the monitor's silence came.
        ASSERT_TRUE(record(recorder, recordingFile)) << "the monitor records nothing";
        ASSERT_TRUE(writeSettings(
            "tarvos.ini",
            {{"player1",
              {{"soundonoff", "-1"}, {"machinepay", "5"}, {"reelspeed", "1"}, {"bank", "1000"}}}}));
        gameEnvironment.insert("PULSE_SERVER", sound.address());
        gameEnvironment.insert("TARVOS_SEED", seed);
        // Another build of the game can be checked the same way.
        program = qEnvironmentVariable("TARVOS_TEST_GAME", TARVOS_GAME_EXECUTABLE);
        atOnce = true;
        GameUnderX::SetUp();
    }
    void TearDown() override {
        GameUnderX::TearDown();
        recorder.terminate();
        recorder.waitForFinished(3000);
    }

    // The recording so far.
    QByteArray recorded() {
        QFile file(recordingFile.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Where a built-in sound begins in it, heard from its start.
    static std::vector<qsizetype> startsOf(int number, const QByteArray &recording) {
        return tarvos::systemtest::startsOf(
            tarvos::platform::toOutputPcm(tarvos::SoundTable::readResource(number)), recording);
    }

    // Records the sink's monitor into file with recorder, from once the recording flows; false when it
    // does not.
    bool record(QProcess &with, QTemporaryFile &file) {
        if (!file.open()) return false;
        with.setStandardOutputFile(file.fileName());
        with.start("parec", {"--server=" + sound.address(), "--device=" + sound.sink() + ".monitor",
                             "--format=s16le", "--rate=44100", "--channels=1", "--latency-msec=10"});
        if (!with.waitForStarted(5000)) return false;
        // The monitor of the null sink delivers silence at once.
        return waitUntil([&] { return QFileInfo(file.fileName()).size() >= 44100 / 5; }, 5000);
    }
    // Checks done() every 20 ms for up to ms; whether it came true.
    template <typename Done> static bool waitUntil(Done done, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms)
            QThread::msleep(20);
        return done();
    }
    // Where a built-in sound is heard whole in a recording.
    static std::vector<qsizetype> wholeIn(int number, const QByteArray &recording) {
        return tarvos::systemtest::wholeIn(
            tarvos::platform::toOutputPcm(tarvos::SoundTable::readResource(number)), recording);
    }

    const char *seed = "3";
    SoundServer sound;
    QTemporaryFile recordingFile;
    QProcess recorder;
};

TEST_F(GameWithSoundOn, AGameStartedAsSoonAsTheWindowShowsSoundsLikeAnyLaterOne) {
    // BET 1 at once, then the first game's five reel stops and its jingle, which ends what is checked.
    click(onScreen(600, 7590, 1320, 615));
    QElapsedTimer waited;
    waited.start();
    QByteArray recording = recorded();
    while (startsOf(101, recording).empty() && waited.elapsed() < 60000) {
        QThread::msleep(100);
        recording = recorded();
    }
    const auto start = startsOf(126, recording);
    EXPECT_EQ(start.size(), 1u) << "the start sound began " << millisecondsOf(start);
    // Each reel stop's click, or the landing sound that takes its place on a reel showing a scatter
    // or a wild (here reel 3); a click and its landing sound asked for together may both show their
    // start, and count as one reel stop.
    std::vector<qsizetype> stops;
    std::string heard;
    for (const int stop : {125, 118, 119, 120, 121, 122}) {
        const auto starts = startsOf(stop, recording);
        stops.insert(stops.end(), starts.begin(), starts.end());
        if (!starts.empty()) heard += "sound" + std::to_string(stop) + ": " + millisecondsOf(starts);
    }
    std::sort(stops.begin(), stops.end());
    const auto together = [](qsizetype a, qsizetype b) { return b - a < 44100 / 40; };
    stops.erase(std::unique(stops.begin(), stops.end(), together), stops.end());
    EXPECT_EQ(stops.size(), 5u) << "reel stops heard from their start: " << heard;
    const auto jingle = startsOf(101, recording);
    EXPECT_EQ(jingle.size(), 1u) << "the jingle began " << millisecondsOf(jingle);
    if (HasFailure()) {
        // Kept for a closer look (tarvos-sound-onsets reads it).
        QFile::remove(QDir::temp().filePath("tarvos-first-game.raw"));
        QFile::copy(recordingFile.fileName(), QDir::temp().filePath("tarvos-first-game.raw"));
    }
}

#ifdef TARVOS_HAVE_X11
TEST_F(GameWithSoundOn, TheWindowGoesAtOnceAndTheExitSoundIsHeardWholeBeforeTheProcessEnds) {
    // The start sound, then the close box; the exit sound is the same sound.
    ASSERT_TRUE(waitUntil([&] { return !wholeIn(126, recorded()).empty(); }, 10000))
        << "the start sound was not heard whole";
    ASSERT_TRUE(closeWindow(display, window));
    // The window is looked at until the process has ended: unmapped or gone while the process still
    // runs (not yet a zombie, as /proc tells).
    const QString stat = "/proc/" + QString::number(game.processId()) + "/stat";
    const auto running = [&] {
        QFile file(stat);
        return file.open(QIODevice::ReadOnly) &&
               !file.readAll().split(')').value(1).trimmed().startsWith('Z');
    };
    bool hiddenWhileRunning = false;
    QElapsedTimer waited;
    waited.start();
    while (running() && waited.elapsed() < 15000)
        // Once the window is gone, xwininfo fails: not shown either.
        if (!tryTool("xwininfo", {"-display", display, "-id", window}).text().contains("IsViewable"))
            hiddenWhileRunning |= running();
    EXPECT_TRUE(endsCleanly(5000)) << "the game did not end on its close box";
    EXPECT_TRUE(hiddenWhileRunning) << "the window stayed until the process ended";
    // What the sink played last reaches the recording a moment later, the longer the more loaded the
    // machine is.
    waitUntil([&] { return wholeIn(126, recorded()).size() >= 2; }, 10000);
    const auto whole = wholeIn(126, recorded());
    EXPECT_EQ(whole.size(), 2u) << "the start and exit sounds were heard whole " << millisecondsOf(whole)
                                << "; the exit sound began " << millisecondsOf(startsOf(126, recorded()));
}
#endif

// With the seed of a first game that wins a free-spin series, which plays its background loop until
// Take Win is pressed.
class GameWithASeriesAndSoundOn : public GameWithSoundOn {
protected:
    GameWithASeriesAndSoundOn() { seed = "23"; }
};

TEST_F(GameWithASeriesAndSoundOn, TheSeriesLoopIsHeardAgainAfterTheServerRestarts) {
    // BET 1, the award and the first free games; the loop is one of two backgrounds.
    click(onScreen(600, 7590, 1320, 615));
    const auto loopStarts = [](const QByteArray &recording) {
        auto starts = startsOf(124, recording);
        const auto other = startsOf(127, recording);
        starts.insert(starts.end(), other.begin(), other.end());
        return starts;
    };
    // Once heard from its start, the loop is what the game means to play until Take Win is pressed.
    ASSERT_TRUE(waitUntil([&] { return !loopStarts(recorded()).empty(); }, 20000))
        << "no series loop was heard";

    // The server ends, as a crash does, and starts again a while later; no sound is asked for meanwhile.
    // Until it is back, the game's tries to reach it find a socket that takes them and drops them at once.
    sound.end();
    recorder.waitForFinished(3000);
    EXPECT_EQ(sound.refuseConnections(2, 15000), 2) << "the game did not try again to reach the server";
    ASSERT_TRUE(sound.start()) << "the server did not start again";
    QProcess again;
    QTemporaryFile againFile;
    ASSERT_TRUE(record(again, againFile)) << "the monitor records nothing";
    const auto recordedAgain = [&] {
        QFile file(againFile.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(waitUntil([&] { return !loopStarts(recordedAgain()).empty(); }, 5000))
        << "the series loop was not heard again";
    again.terminate();
    again.waitForFinished(3000);
}

} // namespace
