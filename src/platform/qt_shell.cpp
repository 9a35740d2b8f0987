#include "platform/qt_shell.h"

#include <memory>

#include <QProcess>

namespace tarvos::platform {

namespace {

const QString kOpener = QStringLiteral("xdg-open");
// The opener could not be started at all; 2 (no such file) stands for "nothing on this desktop could
// open the address".
constexpr int kNoOpener = 2;
// Starting a program takes a fork and an exec; the wait ends long before a player could notice.
constexpr int kStartWaitMs = 5000;

} // namespace

void QtShell::openUrl(const QString &url, std::function<void(int error)> onFailure) {
    // Not owned by anything: the opener may run for as long as the browser it starts (an opener that
    // runs the browser in the foreground), and a QProcess that is destroyed kills its program.
    auto *opener = new QProcess;
    opener->setProgram(kOpener);
    opener->setArguments({url});
    // The browser's output goes where the game's goes: a pipe nobody reads would stall it once full.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);

    auto report = [done = std::make_shared<bool>(false), onFailure = std::move(onFailure)](int error) {
        if (*done) return;
        *done = true;
        if (onFailure) onFailure(error);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, report](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) report(exitCode);
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         report(kNoOpener);
                         opener->deleteLater();
                     });
    opener->start();
    opener->waitForStarted(kStartWaitMs);
}

} // namespace tarvos::platform
