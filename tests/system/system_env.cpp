#include "system_env.h"

#include <QDir>
#include <QProcess>

namespace tarvos::systemtest {

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

QString runTool(const QString &program, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString startGame(QProcess &game, const QString &program, const QString &display, const QString &home) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("QT_QPA_PLATFORM"); // the other tests run offscreen; the game runs on the display
    e.insert("DISPLAY", display);
    e.insert("HOME", home);
    e.insert("XDG_CONFIG_HOME", QDir(home).filePath("config"));
    // No sound server: the game plays silence (and cannot disturb a recording of the sound tests).
    e.insert("PULSE_SERVER", QDir(home).filePath("no-sound-server"));
    // Always the same games: with a seed of its own a first game may start a free-spin series, which
    // waits for the player to collect it.
    e.insert("TARVOS_SEED", "1");
    game.setProcessEnvironment(e);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(program, {});
    if (!game.waitForStarted(10000)) return {};
    return runTool("xdotool",
                   {"search", "--sync", "--onlyvisible", "--pid", QString::number(game.processId())}, 30000)
        .split('\n', Qt::SkipEmptyParts)
        .value(0);
}

} // namespace tarvos::systemtest
