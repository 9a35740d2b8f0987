// What the system tests are given by their environment, and small helpers to run the tools.
#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace tarvos::systemtest {

// The value of an environment variable, empty when unset.
QString env(const char *name);
// Runs a program to its end (at most timeoutMs) and returns its standard output; empty on failure.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

// Starts the game `program` on `display` with a home folder of its own (HOME, its config folder below
// it, no sound server) and TARVOS_SEED 1, and returns the X id of its window once it is visible;
// empty when it showed none.
QString startGame(QProcess &game, const QString &program, const QString &display, const QString &home);

} // namespace tarvos::systemtest
