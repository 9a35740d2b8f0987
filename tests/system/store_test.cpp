// The settings store as the real game uses it under Xvfb, with real processes: two copies at once (an
// idle one, one that only moves to another slot), a hand-made file, a file changed from outside while the
// game runs, UTF-16 without a byte order mark and UTF-16 of an odd length, a file that cannot be read,
// kills in the middle of the exit save, and exit saves that fail (a lock held by another process, a lock
// file that cannot be used, a file-size limit, a write-protected profile, and, as an ordinary user, a
// read-only folder).
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "platform/store/qt_settings.h"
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
using tarvos::systemtest::tryTool;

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

    // Starts one more copy; its window, or empty when it showed none. Its stderr goes to a file of its
    // own (errors()). modify runs in the child.
    QString start(QProcess *&game, const std::function<void()> &modify = {},
                  const QProcessEnvironment &extra = {}) {
        games.push_back(std::make_unique<QProcess>());
        game = games.back().get();
        const QByteArray errorFile =
            QFile::encodeName(home.filePath(QString("copy%1.err").arg(games.size())));
        game->setProperty("errors", errorFile);
        game->setChildProcessModifier([errorFile, modify] {
            const int fd = ::open(errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd >= 0) ::dup2(fd, 2);
            if (modify) modify();
        });
        return startGame(*game, TARVOS_GAME_EXECUTABLE, display, home.path(), extra);
    }
    // Starts two copies, one after the other, so the second lies on top; false when either showed no
    // window.
    bool startTwo(QProcess *&first, QString &firstWindow, QProcess *&second, QString &secondWindow) {
        firstWindow = start(first);
        secondWindow = firstWindow.isEmpty() ? QString() : start(second);
        return !secondWindow.isEmpty();
    }
    // What a copy has printed on stderr so far.
    static QString errors(QProcess *game) {
        QFile file(QFile::decodeName(game->property("errors").toByteArray()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    // A visible window of a copy whose title matches, waiting up to 15 s for it; empty when none came.
    static QString windowOf(QProcess *game, const QString &title, int timeoutMs = 15000) {
        QElapsedTimer timer;
        timer.start();
        QString found;
        while (found.isEmpty() && timer.elapsed() < timeoutMs) {
            found = tryTool("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                        QString::number(game->processId()), "--name", title})
                        .text()
                        .split('\n', Qt::SkipEmptyParts)
                        .value(0);
            if (found.isEmpty()) QThread::msleep(100);
        }
        return found;
    }
    // Waits up to 15 s for a window to be no longer shown; false when it still is.
    static bool awaitHidden(const QString &window) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000) {
            if (!tryTool("xwininfo", {"-id", window}).text().contains("IsViewable")) return true;
            QThread::msleep(50);
        }
        return false;
    }
    static bool endsCleanly(QProcess *game, int timeoutMs = 15000) {
        return game->waitForFinished(timeoutMs) && game->exitStatus() == QProcess::NormalExit &&
               game->exitCode() == 0;
    }
    // Closes a copy with its close box; true when it ended cleanly.
    bool close(QProcess *game, const QString &window) {
        return closeWindow(display, window) && endsCleanly(game);
    }
    // A click at a place in a window, and a wait (up to 10 s) for what it changes on the display in
    // region; false when nothing there changed.
    bool clickAndAwaitChange(const QString &window, QPoint at, const QRect &region) const {
        const QImage before = grabWindow(display, window).copy(region);
        clickAt(window, at);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const QImage now = grabWindow(display, window);
            if (!now.isNull() && now.copy(region) != before) return true;
            QThread::msleep(50);
        }
        return false;
    }
    // One coin (20 credits) into a copy, COINSIN, 8685, 6990 twips, 1335 x 600, and a wait for the
    // credit meters along the top of the surface to show it.
    void coin(const QString &window) const {
        const int menuBar = menuBarHeight(window);
        ASSERT_GE(menuBar, 0);
        ASSERT_TRUE(clickAndAwaitChange(window, {(8685 + 1335 / 2) / 15, (6990 + 600 / 2) / 15 + menuBar},
                                        QRect(0, menuBar, 800, 50)))
            << "the credit meters did not change after a coin";
    }
    // The Options dialog of a copy, opened from the menu bar; empty when it did not open.
    QString openOptions(QProcess *game, const QString &window) const {
        const QPoint options = menuCommand(grabWindow(display, window), menuBarHeight(window), 4);
        if (options.isNull()) return {};
        clickAt(window, options);
        return windowOf(game, "^Tarvos Options$");
    }
    // In the Options dialog: the current player's label (100, 720 twips in the frame at 0, 120;
    // 3375 x 300), which every slot switch and every name entered change.
    static QRect currentPlayerLabel() { return QRect(100 / 15, (120 + 720) / 15, 3375 / 15, 300 / 15); }
    // Moves to slot n: machine(n) at 100, 1200 + (n - 1) * 360 twips in the frame.
    void chooseSlot(const QString &dialog, int n) const {
        ASSERT_TRUE(clickAndAwaitChange(dialog, {100 / 15 + 8, (120 + 1200 + (n - 1) * 360 + 150) / 15},
                                        currentPlayerLabel()))
            << "slot " << n << " was not chosen";
    }
    // Types a player's name into the name box (1750, 240 twips in the frame; 1455 x 375) and Enter.
    void enterName(const QString &dialog, const QString &name) const {
        clickAt(dialog, {(1750 + 1455 / 2) / 15, (120 + 240 + 375 / 2) / 15});
        runTool("xdotool", {"type", "--window", dialog, name});
        const QImage before = grabWindow(display, dialog).copy(currentPlayerLabel());
        runTool("xdotool", {"key", "--window", dialog, "Return"});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && grabWindow(display, dialog).copy(currentPlayerLabel()) == before)
            QThread::msleep(50);
    }
    // O.K. (180, 4280 twips in the frame; 4335 x 430), and a wait for the dialog to go.
    void confirmOptions(const QString &dialog) const {
        clickAt(dialog, {(180 + 4335 / 2) / 15, (120 + 4280 + 430 / 2) / 15});
        ASSERT_TRUE(awaitHidden(dialog)) << "the Options dialog did not close";
    }

    void writeConfig(const QString &name, const QByteArray &bytes) {
        QFile file(home.filePath("config/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QByteArray config(const QString &name) const {
        QFile file(home.filePath("config/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    std::string stored(const QString &section, const QString &key) const {
        return IniSettingsStore(home.filePath("config")).value("tarvos", section, key).toStdString();
    }
    QStringList configNames() const {
        return QDir(home.filePath("config"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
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
    QString windowA, windowB;
    ASSERT_TRUE(startTwo(a, windowA, b, windowB)) << "a copy showed no window";

    // In B, on top: Options, slot 2, O.K., a coin, the close box.
    const QString dialog = openOptions(b, windowB);
    ASSERT_FALSE(dialog.isEmpty()) << "the Options command opened no dialog";
    chooseSlot(dialog, 2);
    confirmOptions(dialog);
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

TEST_F(StoreUnderX, AnIdleSecondCopyOverwritesNothingTheFirstCopySaved) {
    writeConfig("tarvos.ini", "[player1]\n" + profile("100", "Ann"));
    // Both have read the file before A saves; A, started last, is on top.
    QProcess *a = nullptr, *b = nullptr;
    QString windowA, windowB;
    ASSERT_TRUE(startTwo(b, windowB, a, windowA)) << "a copy showed no window";
    for (int i = 0; i < 3; ++i)
        coin(windowA);
    ASSERT_TRUE(close(a, windowA)) << "copy A did not end cleanly";
    ASSERT_EQ(stored("player1", "bank"), "160") << config("tarvos.ini").toStdString();
    // B has done nothing since it started.
    ASSERT_TRUE(close(b, windowB)) << "copy B did not end cleanly";
    EXPECT_EQ(stored("player1", "bank"), "160") << config("tarvos.ini").toStdString();
    EXPECT_EQ(stored("player1", "amountinvested"), "160");
    EXPECT_EQ(stored("player1", "currentplayer"), "Ann");
}

// The profile file changed from outside while an idle game runs: the close (by a termination request)
// writes back what the file lost, and a profile the file still holds is left as it is.
TEST_F(StoreUnderX, WhatTheFileLostWhileAnIdleGameRanIsWrittenBackAtTheClose) {
    const QByteArray text = "[player1]\n" + profile("5180", "Ann");
    struct Change {
        const char *name;
        std::function<void(const QString &file)> change;
    };
    const Change changes[] = {
        {"the bank line deleted",
         [&](const QString &) { writeConfig("tarvos.ini", QByteArray(text).replace("bank=5180\n", "")); }},
        {"the file removed", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }},
        {"the file emptied", [&](const QString &) { writeConfig("tarvos.ini", ""); }},
        {"the file replaced by one that cannot be read",
         [&](const QString &) { writeConfig("tarvos.ini", QByteArray("[player1]\n\0", 11)); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        for (const QString &name : configNames())
            QFile::remove(home.filePath("config/" + name));
        writeConfig("tarvos.ini", text);
        QProcess *game = nullptr;
        ASSERT_FALSE(start(game).isEmpty()) << "the game showed no window";
        c.change(home.filePath("config/tarvos.ini"));
        game->terminate();
        EXPECT_TRUE(endsCleanly(game)) << errors(game).toStdString();
        EXPECT_EQ(stored("player1", "bank"), "5180") << config("tarvos.ini").toStdString();
        EXPECT_EQ(stored("player1", "currentplayer"), "Ann");
        EXPECT_EQ(stored("player1", "machinepay"), "5");
    }
}

TEST_F(StoreUnderX, ACopyThatOnlyMovesToAnotherSlotLeavesWhatAnotherCopySavedOnItsFirstSlot) {
    writeConfig("tarvos.ini", "[player1]\n" + profile("100", "Ann"));
    QProcess *a = nullptr, *b = nullptr;
    QString windowA, windowB;
    ASSERT_TRUE(startTwo(b, windowB, a, windowA)) << "a copy showed no window";

    // In A: slot 1 named ALICE, two coins, the close box.
    const QString dialogA = openOptions(a, windowA);
    ASSERT_FALSE(dialogA.isEmpty()) << "A's Options command opened no dialog";
    enterName(dialogA, "ALICE");
    confirmOptions(dialogA);
    coin(windowA);
    coin(windowA);
    ASSERT_TRUE(close(a, windowA)) << "copy A did not end cleanly";
    ASSERT_EQ(stored("player1", "currentplayer"), "ALICE") << config("tarvos.ini").toStdString();
    ASSERT_EQ(stored("player1", "bank"), "140");

    // In B, started before A saved: Options, slot 2, O.K., the close box.
    const QString dialogB = openOptions(b, windowB);
    ASSERT_FALSE(dialogB.isEmpty()) << "B's Options command opened no dialog";
    chooseSlot(dialogB, 2);
    confirmOptions(dialogB);
    ASSERT_TRUE(close(b, windowB)) << "copy B did not end cleanly";
    EXPECT_EQ(stored("player1", "currentplayer"), "ALICE") << config("tarvos.ini").toStdString();
    EXPECT_EQ(stored("player1", "bank"), "140");
    EXPECT_EQ(stored("player1", "amountinvested"), "140");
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

TEST_F(StoreUnderX, AUtf16FileOfAnOddLengthKeepsItsProfilesReadableAndDoesNotGrowFromSaveToSave) {
    // Six profiles in UTF-16, little-endian with a byte order mark and big-endian without one, player 1
    // last and without its games key, and a line feed of one byte at the end, as `echo >> tarvos.ini`
    // leaves it: the key the game adds goes to the end of the file.
    QString six;
    for (const int slot : {2, 3, 4, 5, 6, 1})
        six += QString("\r\n[player%1]\r\n").arg(slot) +
               QString::fromUtf8(
                   profile(QByteArray::number(100 * slot), "P\xc3\xa9" + QByteArray::number(slot), "\r\n"));
    six.replace("games=0\r\ncurrentplayer=P\u00e91", "currentplayer=P\u00e91");
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "little-endian with a byte order mark"
                            : "big-endian without a byte order mark");
        for (const QString &name : configNames())
            QFile::remove(home.filePath("config/" + name));
        QByteArray body = utf16le(six.mid(2));
        if (!marked)
            for (qsizetype i = 0; i + 1 < body.size(); i += 2)
                std::swap(body[i], body[i + 1]);
        writeConfig("tarvos.ini", (marked ? "\xff\xfe" : "") + body + "\n");
        std::vector<qint64> sizes;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            QProcess *game = nullptr;
            const QString window = start(game);
            ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
            EXPECT_TRUE(
                runTool("xdotool", {"getwindowname", window}).trimmed().endsWith(QStringLiteral(" P\u00e91")))
                << "the caption shows no name of player 1";
            coin(window);
            ASSERT_TRUE(close(game, window)) << "the game did not end cleanly";
            EXPECT_EQ(stored("player1", "bank"), std::to_string(100 + 20 * round));
            EXPECT_EQ(stored("player1", "games"), "0") << "the key the game added does not read back";
            EXPECT_EQ(stored("player6", "currentplayer"), "P\u00e96");
            sizes.push_back(config("tarvos.ini").size());
        }
        // The first save adds player 1's games key; then every save writes values of the same widths.
        EXPECT_EQ(sizes[1], sizes[0]);
        EXPECT_EQ(sizes[2], sizes[0]);
        // The stray byte stays where it stood, at the end.
        const QByteArray bytes = config("tarvos.ini");
        EXPECT_TRUE(marked ? bytes.startsWith("\xff\xfe") && bytes.endsWith(QByteArray("\r\0\n\0\n", 5))
                           : bytes.startsWith(QByteArray("\0[", 2)) &&
                                 bytes.endsWith(QByteArray("\0\r\0\n\n", 5)))
            << bytes.right(8).toHex(' ').toStdString();
        EXPECT_EQ(configNames().filter(".unreadable-"), QStringList());
    }
}

struct Unreadable {
    const char *name;
    QByteArray bytes;
};

TEST_F(StoreUnderX, AFileThatCannotBeReadIsKeptBesideTheNewOneThatTheGameSaves) {
    QByteArray oversized = "[player1]\nbank=777\ncurrentplayer=Ann\n";
    oversized += QByteArray(IniSettingsStore::kMaxReadSize + 1 - oversized.size(), ';');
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

TEST_F(StoreUnderX, AProfilesFileJustUnderTheSizeBoundIsStillSavedWhereTheGameAddsKeys) {
    // Player 1 without its games key, padded with comment lines to 4 bytes short of the bound; the
    // start after the save reads the larger file again.
    QByteArray text = "[player1]\n" + profile("100", "Ann");
    text.replace("games=0\n", "");
    while (text.size() + 82 <= IniSettingsStore::kMaxFileSize - 4)
        text += ';' + QByteArray(80, 'x') + '\n';
    text += QByteArray(IniSettingsStore::kMaxFileSize - 4 - text.size(), '\n');
    writeConfig("tarvos.ini", text);
    QProcess *game = nullptr;
    const QString window = start(game);
    ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    coin(window);
    ASSERT_TRUE(close(game, window)) << "the game did not end cleanly; stderr: "
                                     << errors(game).toStdString();
    EXPECT_EQ(stored("player1", "bank"), "120");
    EXPECT_EQ(stored("player1", "games"), "0");
    EXPECT_EQ(config("tarvos.ini").size(), text.size() + qsizetype(sizeof "games=0\n") - 1);
    QProcess *again = nullptr;
    const QString second = start(again);
    ASSERT_FALSE(second.isEmpty()) << "the game showed no window the second time";
    EXPECT_TRUE(runTool("xdotool", {"getwindowname", second}).trimmed().endsWith(" Ann"))
        << "the caption shows no name of player 1";
    ASSERT_TRUE(close(again, second)) << "the second start did not end cleanly";
    EXPECT_EQ(stored("player1", "bank"), "120");
    EXPECT_EQ(configNames().filter(".unreadable-"), QStringList());
}

TEST_F(StoreUnderX, AProfilesFileAtTheReadBoundStoresWhatACoinChangesWithinItAndSaysWhatItCannot) {
    // Player 1 in full, the rest of the file other sections up to exactly the read bound. A coin
    // takes amountinvested from 90 to 110, one byte longer, and bank from 100 to 120.
    QByteArray text = "[player1]\n" + profile("100", "Ann");
    text.replace("amountinvested=100", "amountinvested=90").replace("total=0", "total=10");
    for (int n = 0; text.size() < IniSettingsStore::kMaxReadSize; ++n)
        text += "\n[other" + QByteArray::number(n) + "]\nnote=" + QByteArray(60, 'x') + "\n";
    text.truncate(IniSettingsStore::kMaxReadSize);
    writeConfig("tarvos.ini", text);
    QProcess *game = nullptr;
    const QString window = start(game);
    ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
    EXPECT_TRUE(runTool("xdotool", {"getwindowname", window}).trimmed().endsWith(" Ann"))
        << "the caption shows no name of player 1";
    coin(window);
    ASSERT_TRUE(closeWindow(display, window));
    EXPECT_TRUE(game->waitForFinished(10000)) << "the close did not end";
    EXPECT_EQ(game->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game->exitCode(), 1);
    EXPECT_EQ(errors(game).toStdString(),
              "tarvos: cannot save " + home.filePath("config/tarvos.ini").toStdString() +
                  ": it would grow past 1081344 bytes, the largest file the game reads; "
                  "not stored: [player1] amountinvested\n");
    EXPECT_EQ(stored("player1", "bank"), "120");
    EXPECT_EQ(stored("player1", "amountinvested"), "90");
    const QByteArray after = config("tarvos.ini");
    EXPECT_TRUE(after == QByteArray(text).replace("bank=100\n", "bank=120\n")) << "more than bank changed";
}

// A close whose exit save fails: the game still ends, soon, with one line on stderr naming the file
// and with status 1, and leaves the old file byte for byte.
struct FailedSave {
    const char *name;
    std::function<void(const QString &config)> prepare; // in the config folder, before the start
    std::function<void()> inChild;                      // in the game's process, before the exec
};

TEST_F(StoreUnderX, AFailedExitSaveEndsTheGameSoonWithAWordOnStderrAndStatusOne) {
    // Profiles of 8 KiB, every byte of which any save writes again; player 1 is one key short, so the
    // exit writes the file.
    QByteArray text = "[player1]\n" + profile("100", "Ann");
    text.replace("games=0\n", "");
    for (int slot = 2; text.size() < 8 * 1024; ++slot)
        text += "\n[player" + QByteArray::number(slot) + "]\n" + profile("100", QByteArray(200, 'n'));
    QProcess holder; // holds the lock in one case
    const auto holdLock = [&holder](const QString &config) {
        holder.start("flock", {config + "/tarvos.ini.lock", "-c", "echo held; exec sleep 60"});
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << "flock did not take the lock";
    };
    const std::vector<FailedSave> cases = {
        {"a lock held by another process", holdLock, {}},
        {"a lock file that is a folder",
         [](const QString &config) { ASSERT_TRUE(QDir(config).mkdir("tarvos.ini.lock")); },
         {}},
        {"a lock file that is a named pipe",
         [](const QString &config) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(config + "/tarvos.ini.lock").constData(), 0644), 0);
         },
         {}},
        {"a lock file that is a symbolic link",
         [](const QString &config) {
             ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(config + "/tarvos.ini.lock").constData()), 0);
         },
         {}},
        // ulimit -f 4: a file may grow to 4 KiB, so the save fails as on a full disk.
        {"a file-size limit",
         {},
         [] {
             const rlimit limit = {4096, 4096};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    const QString folder = home.filePath("config");
    const QString file = folder + "/tarvos.ini";
    for (const FailedSave &failure : cases) {
        SCOPED_TRACE(failure.name);
        for (const QString &name : configNames())
            std::filesystem::remove_all(QFile::encodeName(folder + "/" + name).toStdString());
        writeConfig("tarvos.ini", text);
        if (failure.prepare) failure.prepare(folder);
        QProcess *game = nullptr;
        const QString window = start(game, failure.inChild);
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
        coin(window);
        QElapsedTimer closing;
        closing.start();
        ASSERT_TRUE(closeWindow(display, window));
        EXPECT_TRUE(game->waitForFinished(10000)) << "the close did not end";
        const qint64 tookMs = closing.elapsed();
        EXPECT_EQ(game->exitStatus(), QProcess::NormalExit)
            << "the game was killed by signal " << game->exitCode();
        EXPECT_EQ(game->exitCode(), 1);
        const QString said = errors(game);
        EXPECT_TRUE(said.contains(file)) << "stderr: " << said.toStdString();
        EXPECT_TRUE(config("tarvos.ini") == text) << "the old file was not kept byte for byte";
        EXPECT_EQ(configNames().filter(".tmp-"), QStringList());
        std::printf("%s: the close took %lld ms; stderr: %s", failure.name, (long long)tookMs,
                    said.toLocal8Bit().constData());
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished(5000);
        }
    }
}

// As an ordinary user (as root, the game runs as the user nobody, uid and gid 65534, which the
// folder is given to): a profile the user has made read-only, and a folder without write permission.
// Run by root, the game also keeps a profile whose mode has no write bit, though root may write it.
TEST_F(StoreUnderX, AsAnOrdinaryUserOrRootAWriteProtectedProfileIsNeverReplacedAndTheCloseFails) {
    const QByteArray text = "[player1]\n" + profile("100", "Ann");
    const QString folder = home.filePath("config");
    const QString file = folder + "/tarvos.ini";
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    struct Protection {
        const char *name;
        mode_t fileMode, folderMode;
        bool byRoot = false; // the game runs as root
    };
    for (const Protection &p :
         {Protection{"a write-protected profile", 0444, 0755}, Protection{"a read-only folder", 0644, 0555},
          Protection{"a write-protected profile, the game run by root", 0444, 0755, true}}) {
        if (p.byRoot && !root) continue;
        const bool dropRoot = root && !p.byRoot;
        SCOPED_TRACE(p.name);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        for (const QString &name : configNames())
            QFile::remove(folder + "/" + name);
        writeConfig("tarvos.ini", text);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), p.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), p.folderMode), 0);
        QProcessEnvironment extra;
        extra.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        QDir().mkpath(home.filePath("runtime"));
        ::chmod(QFile::encodeName(home.filePath("runtime")).constData(), 0700);
        const uid_t owner = dropRoot ? kNobody : 0;
        if (root) {
            for (const QString &path : {home.path(), home.filePath("runtime"), folder, file})
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        }
        QProcess *game = nullptr;
        const QString window = start(
            game,
            [dropRoot] {
                if (dropRoot &&
                    (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                    ::_exit(126);
            },
            extra);
        ASSERT_FALSE(window.isEmpty()) << "the game showed no window";
        coin(window);
        ASSERT_TRUE(closeWindow(display, window));
        EXPECT_TRUE(game->waitForFinished(10000)) << "the close did not end";
        EXPECT_EQ(game->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game->exitCode(), 1);
        const QString said = errors(game);
        EXPECT_TRUE(said.contains(file)) << "stderr: " << said.toStdString();
        EXPECT_TRUE(config("tarvos.ini") == text) << config("tarvos.ini").toStdString();
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, p.fileMode);
        EXPECT_EQ(configNames().filter(".tmp-"), QStringList());
        std::printf("%s: stderr: %s", p.name, said.toLocal8Bit().constData());
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace
