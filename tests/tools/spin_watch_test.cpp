// tarvos-spin-watch starts a game and makes a settings folder for it; however it ends (it gives up, or
// a signal ends it) the game has ended and the folder is gone. The game here is a bare window that never
// animates, started through a script that tells the test its process and its folder (HOME). Needs the
// game display (TARVOS_TEST_XVFB_DISPLAY, started by .ci/run).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

struct Case {
    const char *name;
    int signal; // 0: the tool is left to give up
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class SpinWatchLeavesNothing : public testing::TestWithParam<Case> {};

TEST_P(SpinWatchLeavesNothing, TheGameHasEndedAndItsFolderIsGone) {
    const QString display = qEnvironmentVariable("TARVOS_TEST_XVFB_DISPLAY");
    if (display.isEmpty()) GTEST_SKIP() << "no game display (TARVOS_TEST_XVFB_DISPLAY)";
    QTemporaryDir work;
    const QString mark = work.filePath(QStringLiteral("started"));
    const QString game = work.filePath(QStringLiteral("game.sh"));
    {
        QFile script(game);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$$ $HOME\" >'%1.part' && mv '%1.part' '%1'\nexec '%2'\n")
                         .arg(mark, QStringLiteral(TARVOS_BUILD_DIR "/bin/tarvos-bare-window"))
                         .toLocal8Bit());
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    QProcess watch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    watch.setProcessEnvironment(environment);
    watch.start(QStringLiteral(TARVOS_BUILD_DIR "/bin/tarvos-spin-watch"),
                {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("--speeds"), QStringLiteral("1"), game});
    ASSERT_TRUE(watch.waitForStarted());

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(mark) && waited.elapsed() < 60000)
        QThread::msleep(20);
    QFile started(mark);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the game was not started";
    const QList<QByteArray> fields = started.readAll().trimmed().split(' ');
    ASSERT_EQ(fields.size(), 2);
    const pid_t pid = fields[0].toInt();
    const QString folder = QString::fromLocal8Bit(fields[1]);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(folder.startsWith(QLatin1String("/tmp/tarvos-spin-watch."))) << folder.toStdString();
    ASSERT_TRUE(QDir(folder).exists());

    if (GetParam().signal) {
        QThread::msleep(1000); // the window is up and being watched
        ::kill(pid_t(watch.processId()), GetParam().signal);
    }
    // Six tries of a few seconds each without a frame seen, then it gives up.
    ASSERT_TRUE(watch.waitForFinished(180000));
    if (GetParam().signal) {
        EXPECT_EQ(watch.exitStatus(), QProcess::CrashExit); // ended by that signal, as before
    } else {
        EXPECT_EQ(watch.exitCode(), 2);
        EXPECT_TRUE(watch.readAllStandardError().contains("no whole animation was seen"));
    }
    const bool gameRan = alive(pid);
    const bool folderStayed = QDir(folder).exists();
    if (gameRan) ::kill(pid, SIGKILL);
    if (folderStayed) QDir(folder).removeRecursively();
    EXPECT_FALSE(gameRan) << "the game still runs";
    EXPECT_FALSE(folderStayed) << folder.toStdString() << " is still there";
}

INSTANTIATE_TEST_SUITE_P(Ends, SpinWatchLeavesNothing,
                         testing::Values(Case{"GivingUp", 0}, Case{"OnSigterm", SIGTERM},
                                         Case{"OnSigint", SIGINT}, Case{"OnSighup", SIGHUP}),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
