// The settings store as the real game uses it under Xvfb, with real processes: two copies at once, a
// hand-made file, UTF-16 without a byte order mark, a file that cannot be read, kills in the middle of
// the exit save, and a file-size limit.
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "platform/qt_settings.h"
#include "system_env.h"

using tarvos::platform::IniSettingsStore;
using tarvos::systemtest::clickAt;
using tarvos::systemtest::closeWindow;
using tarvos::systemtest::env;
using tarvos::systemtest::grabWindow;
using tarvos::systemtest::menuBarHeight;
using tarvos::systemtest::menuCommand;
using tarvos::systemtest::runTool;
using tarvos::systemtest::startGame;

namespace {

// Copies of the game on one home folder of the test's own, under the test display.
class StoreUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        display = env("TARVOS_TEST_XVFB_DISPLAY");
        if (display.isEmpty()) GTEST_SKIP() << "TARVOS_TEST_XVFB_DISPLAY names no X display for the game";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
        qputenv("DISPLAY", display.toLocal8Bit()); // for the X tools this test runs
    }
    void TearDown() override {
        for (const auto &game : games)
            if (game->state() != QProcess::NotRunning) {
                game->kill();
                game->waitForFinished(5000);
            }
    }

    // Starts one more copy; its window, or empty when it showed none. modify runs in the child.
    QString start(QProcess *&game, const std::function<void()> &modify = {}) {
        games.push_back(std::make_unique<QProcess>());
        game = games.back().get();
        if (modify) game->setChildProcessModifier(modify);
        return startGame(*game, TARVOS_GAME_EXECUTABLE, display, home.path());
    }
    // A visible window of a copy whose title matches, waiting up to 15 s for it; empty when none came.
    static QString windowOf(QProcess *game, const QString &title) {
        QElapsedTimer timer;
        timer.start();
        QString found;
        while (found.isEmpty() && timer.elapsed() < 15000) {
            found = runTool("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                        QString::number(game->processId()), "--name", title})
                        .split('\n', Qt::SkipEmptyParts)
                        .value(0);
            if (found.isEmpty()) QThread::msleep(100);
        }
        return found;
    }
    static bool endsCleanly(QProcess *game, int timeoutMs = 15000) {
        return game->waitForFinished(timeoutMs) && game->exitStatus() == QProcess::NormalExit &&
               game->exitCode() == 0;
    }
    // Closes a copy with its close box; true when it ended cleanly.
    bool close(QProcess *game, const QString &window) {
        return closeWindow(display, window) && endsCleanly(game);
    }
    // One coin (20 credits) into a copy: COINSIN, 8685, 6990 twips, 1335 x 600.
    void coin(const QString &window) const {
        const int menuBar = menuBarHeight(window);
        ASSERT_GE(menuBar, 0);
        clickAt(window, {(8685 + 1335 / 2) / 15, (6990 + 600 / 2) / 15 + menuBar});
        QThread::msleep(300);
    }

    void writeConfig(const QString &name, const QByteArray &bytes) {
        QFile file(home.filePath("config/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QByteArray config(const QString &name) const {
        QFile file(home.filePath("config/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QString stored(const QString &section, const QString &key) const {
        return IniSettingsStore(home.filePath("config")).value("tarvos", section, key);
    }
    QStringList configNames() const {
        return QDir(home.filePath("config"))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString display;
    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> games;
};

// A player's eleven keys as the game stores them, settings for quick silent games.
QByteArray profile(const QByteArray &bank, const QByteArray &name, const QByteArray &lineBreak = "\n") {
    QByteArray text;
    for (const QByteArray &line :
         {QByteArray("howmanyspins=0"), QByteArray("soundonoff=0"), QByteArray("machinepay=5"),
          QByteArray("winroll=0"), QByteArray("reelspeed=1"), "amountinvested=" + bank, QByteArray("wager=0"),
          QByteArray("total=0"), "bank=" + bank, QByteArray("games=0"), "currentplayer=" + name})
        text += line + lineBreak;
    return text;
}

TEST_F(StoreUnderX, TwoCopiesOnDifferentSlotsBothKeepTheirSaves) {
    writeConfig("tarvos.ini",
                "[player1]\n" + profile("100", "Ann") + "\n[player2]\n" + profile("200", "Bob"));
    QProcess *a = nullptr, *b = nullptr;
    const QString windowA = start(a);
    ASSERT_FALSE(windowA.isEmpty()) << "copy A showed no window";
    const QString windowB = start(b);
    ASSERT_FALSE(windowB.isEmpty()) << "copy B showed no window";

    // In B, on top: Options, slot 2, O.K., a coin, the close box.
    const int menuBar = menuBarHeight(windowB);
    const QPoint options = menuCommand(grabWindow(display, windowB), menuBar, 4);
    ASSERT_FALSE(options.isNull()) << "no Options command found on the menu bar";
    clickAt(windowB, options);
    const QString dialog = windowOf(b, "^Tarvos Options$");
    ASSERT_FALSE(dialog.isEmpty()) << "the Options command opened no dialog";
    // machine(2): 100, 1560 twips in the frame at 0, 120; O.K.: 180, 4280, 4335 x 430.
    clickAt(dialog, {100 / 15 + 8, (120 + 1560 + 150) / 15});
    QThread::msleep(300);
    clickAt(dialog, {(180 + 4335 / 2) / 15, (120 + 4280 + 430 / 2) / 15});
    QThread::msleep(500);
    coin(windowB);
    ASSERT_TRUE(close(b, windowB)) << "copy B did not end cleanly";
    EXPECT_EQ(stored("player2", "bank"), "220") << config("tarvos.ini").toStdString();

    // In A, started before B's save: two coins, the close box.
    coin(windowA);
    coin(windowA);
    ASSERT_TRUE(close(a, windowA)) << "copy A did not end cleanly";
    EXPECT_EQ(stored("player1", "bank"), "140") << config("tarvos.ini").toStdString();
    EXPECT_EQ(stored("player2", "bank"), "220") << "copy A wrote B's slot back as it was";
    EXPECT_EQ(stored("player2", "currentplayer"), "Bob");
}

TEST_F(StoreUnderX, AGameSavedChangesOnlyItsOwnValuesAndKeepsEveryOtherByte) {
    const QByteArray before =
        "; my players\r\n[player1]\r\n" + profile("100", "Ann", "\r\n") +
        "\r\n[player2]\r\ncurrentplayer=Bob\\Smith\r\nbank=200\r\n; saved in C:\\new\\tmp\r\n"
        "folder=C:\\new\\tmp\r\nsomething of my own\r\n\r\n"
        "[player6]\r\ncurrentplayer=Zo\xff\xc3\r\nbank=600\r\n";
    writeConfig("tarvos.ini", before);
    QProcess *game = nullptr;
    const QString window = start(game);
    ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    coin(window);
    ASSERT_TRUE(close(game, window)) << "the game did not end cleanly";
    QByteArray expected = before;
    expected.replace("amountinvested=100\r\n", "amountinvested=120\r\n")
        .replace("bank=100\r\n", "bank=120\r\n");
    EXPECT_EQ(config("tarvos.ini"), expected);
}

// Six profiles in UTF-16 without a byte order mark, as a Windows editor saves them, CR LF line ends.
QByteArray utf16le(const QString &text) {
    QByteArray out;
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

TEST_F(StoreUnderX, AUtf16FileWithoutAByteOrderMarkIsReadAndWrittenBackInItsOwnForm) {
    QString six;
    for (int slot = 1; slot <= 6; ++slot)
        six += QString("[player%1]\r\n").arg(slot) +
               QString::fromUtf8(
                   profile(QByteArray::number(100 * slot), "P\xc3\xa9" + QByteArray::number(slot), "\r\n")) +
               "\r\n";
    writeConfig("tarvos.ini", utf16le(six));
    QProcess *game = nullptr;
    const QString window = start(game);
    ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    EXPECT_TRUE(runTool("xdotool", {"getwindowname", window}).trimmed().endsWith(QStringLiteral(" P\u00e91")))
        << "the caption shows no name of player 1";
    coin(window);
    ASSERT_TRUE(close(game, window)) << "the game did not end cleanly";
    QString expected = six;
    expected.replace("amountinvested=100\r\n", "amountinvested=120\r\n")
        .replace("bank=100\r\n", "bank=120\r\n");
    EXPECT_EQ(config("tarvos.ini"), utf16le(expected));
}

struct Unreadable {
    const char *name;
    QByteArray bytes;
};

TEST_F(StoreUnderX, AFileThatCannotBeReadIsKeptBesideTheNewOneThatTheGameSaves) {
    QByteArray oversized = "[player1]\nbank=777\ncurrentplayer=Ann\n";
    oversized += QByteArray(IniSettingsStore::kMaxFileSize + 1 - oversized.size(), ';');
    for (const Unreadable &kind : {Unreadable{"no section", "hello world\nbank=500\n"},
                                   Unreadable{"over the size bound", oversized}}) {
        SCOPED_TRACE(kind.name);
        for (const QString &name : configNames())
            QFile::remove(home.filePath("config/" + name));
        writeConfig("tarvos.ini", kind.bytes);
        QProcess *game = nullptr;
        const QString window = start(game);
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
        EXPECT_EQ(runTool("xdotool", {"getwindowname", window}).trimmed(), "Current Player");
        coin(window);
        ASSERT_TRUE(close(game, window)) << "the game did not end cleanly";
        EXPECT_EQ(stored("player1", "bank"), "20") << config("tarvos.ini").toStdString();
        const QStringList aside =
            configNames().filter(QRegularExpression(R"(^tarvos\.ini\.unreadable-\d{8}-\d{6}$)"));
        ASSERT_EQ(aside.size(), 1) << configNames().join(' ').toStdString();
        EXPECT_TRUE(config(aside[0]) == kind.bytes) << "the unreadable file was not kept byte for byte";
    }
}

TEST_F(StoreUnderX, KillsInTheMiddleOfTheExitSaveLeaveNoPileOfTemporaryFiles) {
    // A profile file large enough that its save takes a while, and one key short, so every exit
    // writes it.
    QByteArray text = "[player1]\n" + profile("100", "Ann");
    text.replace("games=0\n", "");
    while (text.size() < 300 * 1024)
        text += ';' + QByteArray(100, 'x') + '\n';
    const QStringList own = {"kestrun.ini", "kestrun.ini.lock", "tarvos.ini", "tarvos.ini.lock"};
    int mostLeft = 0;
    for (int round = 0; round < 25; ++round) {
        writeConfig("tarvos.ini", text);
        QProcess *game = nullptr;
        ASSERT_FALSE(start(game).isEmpty()) << "the game showed no window";
        ::kill(pid_t(game->processId()), SIGTERM);
        QThread::usleep(1000 * (round % 7));
        ::kill(pid_t(game->processId()), SIGKILL);
        game->waitForFinished(5000);
        QStringList left = configNames();
        for (const QString &name : own)
            left.removeAll(name);
        mostLeft = std::max(mostLeft, int(left.size()));
        EXPECT_LE(left.size(), 1) << "round " << round << ": " << left.join(' ').toStdString();
    }
    // A save that runs to its end leaves nothing behind.
    writeConfig("tarvos.ini", text);
    QProcess *game = nullptr;
    ASSERT_FALSE(start(game).isEmpty()) << "the game showed no window";
    ::kill(pid_t(game->processId()), SIGTERM);
    EXPECT_TRUE(endsCleanly(game));
    QStringList left = configNames();
    for (const QString &name : own)
        left.removeAll(name);
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(stored("player1", "games"), "0");
    std::printf("at most %d file(s) left beside the profiles after a kill\n", mostLeft);
}

TEST_F(StoreUnderX, AFileSizeLimitFailsTheExitSaveLikeAFullDiskAndTheGameEndsNormally) {
    // Profiles of 8 KiB, every byte of which any save writes again; player 1 is one key short, so the
    // exit writes the file.
    QByteArray text = "[player1]\n" + profile("100", "Ann");
    text.replace("games=0\n", "");
    for (int slot = 2; text.size() < 8 * 1024; ++slot)
        text += "\n[player" + QByteArray::number(slot) + "]\n" + profile("100", QByteArray(200, 'n'));
    writeConfig("tarvos.ini", text);
    QProcess *game = nullptr;
    // ulimit -f 4: a file may grow to 4 KiB.
    const QString window = start(game, [] {
        const rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    coin(window);
    ASSERT_TRUE(closeWindow(display, window));
    ASSERT_TRUE(game->waitForFinished(15000));
    EXPECT_EQ(game->exitStatus(), QProcess::NormalExit)
        << "the game was killed by signal " << game->exitCode();
    EXPECT_EQ(game->exitCode(), 0);
    EXPECT_TRUE(config("tarvos.ini") == text) << "the old file was not kept byte for byte";
    EXPECT_EQ(configNames().filter(".tmp-"), QStringList());
}

} // namespace
