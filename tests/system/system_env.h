// What the system tests are given by their environment, and small helpers to run the tools.
#pragma once

#include <QImage>
#include <QPoint>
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

// A picture of a window as the X server shows it; null when none could be taken.
QImage grabWindow(const QString &display, const QString &window);
// A click of the left button at a place in a window, in pixels from its top-left corner.
void clickAt(const QString &window, QPoint at);
// The height of the game window's menu bar: the window's height above its 557 pixels of game surface;
// -1 when the window tells no size.
int menuBarHeight(const QString &window);
// The middle of the n-th command (from 1) of the menu bar in a picture of the game window; null when
// there is none.
QPoint menuCommand(const QImage &shot, int menuBar, int n);
// Asks a window to close as a close box or a window manager does (a WM_DELETE_WINDOW message); false
// when the message could not be sent.
bool closeWindow(const QString &display, const QString &window);

} // namespace tarvos::systemtest
