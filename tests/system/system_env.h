// What the system tests are given by their environment, and small helpers to run the tools.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvos::systemtest {

// The value of an environment variable, empty when unset.
QString env(const char *name);
// Runs a program to its end (at most timeoutMs) and returns its standard output; empty on failure.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

} // namespace tarvos::systemtest
