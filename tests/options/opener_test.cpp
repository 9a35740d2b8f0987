// The desktop's opener as the game starts it, with a fake xdg-open put first on PATH: the address is
// its one argument, untouched by any command line, and an opener that ends with an error is reported
// once, with its exit status, after the request has returned.
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/qt_shell.h"
#include "support/game_fixture.h"

namespace tarvos::platform::testing {
namespace {

// Shell characters that a command line would act on; the opener must see them as they stand.
const QString kAddress = QStringLiteral("https://www.tolvik-slots.example/?a=1&b=$(touch pwned);c='`id`'");

class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override {
        support::ensureApplication();
        ASSERT_TRUE(bin.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    }
    void TearDown() override { qputenv("PATH", path); }

    // An xdg-open that writes its process id and its arguments (the count, then one a line), then
    // runs body.
    void writeOpener(const QString &body) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s\\n' \"$#\" \"$@\" > '%1'\n"
                                    "echo $$ > '%2'\n"
                                    "%3\n")
                         .arg(bin.filePath("arguments"), bin.filePath("pid"), body)
                         .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    struct Outcome {
        std::optional<int> failure;    // the error number reported
        bool duringTheRequest = false; // reported before openUrl returned
        int reports = 0;
    };
    // Opens the address and lets events run until the opener has ended and been reaped (at most 10 s).
    Outcome open() {
        auto outcome = std::make_shared<Outcome>();
        auto inRequest = std::make_shared<bool>(true);
        shell.openUrl(kAddress, [outcome, inRequest](int error) {
            outcome->failure = error;
            outcome->duringTheRequest = *inRequest;
            ++outcome->reports;
        });
        *inRequest = false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (outcome->failure) break;
            // Reaped only once the game has seen its end, and its end reported with it.
            if (const auto pid = openerPid(); pid && ::kill(*pid, 0) != 0 && errno == ESRCH) break;
            QThread::msleep(5);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return *outcome;
    }
    std::optional<pid_t> openerPid() {
        QFile file(bin.filePath("pid"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        bool ok = false;
        const int pid = file.readAll().trimmed().toInt(&ok);
        return ok && pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
    }
    QStringList arguments() {
        QFile file(bin.filePath("arguments"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).split('\n')
                                              : QStringList();
    }

    QTemporaryDir bin;
    QByteArray path;
    QtShell shell;
};

TEST_F(DesktopOpener, TakesTheAddressAsItsOneArgumentAndAnEndWithoutErrorReportsNothing) {
    writeOpener(QStringLiteral("exit 0"));
    const Outcome outcome = open();
    EXPECT_EQ(outcome.reports, 0);
    EXPECT_EQ(arguments(), (QStringList{"1", kAddress, ""}));
    EXPECT_FALSE(QFile::exists(bin.filePath("pwned")));
    EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(DesktopOpener, AnOpenerThatEndsWithAnErrorIsReportedOnceWithItsExitStatusWithoutHoldingTheRequest) {
    const struct {
        const char *body;
        int error;
        bool late; // ends well after the request has returned
    } cases[] = {
        {"exit 3", 3, false},           // xdg-open: no program to open the address with
        {"sleep 0.3; exit 4", 4, true}, // the program it chose failed
        {"kill -KILL $$", SIGKILL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        writeOpener(QString::fromLatin1(c.body));
        QFile::remove(bin.filePath("pid"));
        const Outcome outcome = open();
        EXPECT_EQ(outcome.reports, 1);
        EXPECT_EQ(outcome.failure, c.error);
        if (c.late) {
            EXPECT_FALSE(outcome.duringTheRequest) << "the request waited for the opener to end";
        }
    }
}

TEST_F(DesktopOpener, NoOpenerOnTheDesktopIsReportedAsErrorTwo) {
    qputenv("PATH", bin.path().toLocal8Bit()); // an empty folder: no xdg-open anywhere
    const Outcome outcome = open();
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.failure, 2);
}

} // namespace
} // namespace tarvos::platform::testing
