// What the system tests are given by their environment, and small helpers to run the tools.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvos::systemtest {

// The value of an environment variable, empty when unset.
QString env(const char *name);
// How a program run to its end went.
struct ToolRun {
    bool ok = false; // it ended by itself within the time, with status 0
    QByteArray out;  // its standard output
    QString why;     // when not ok: the command, how it ended and what it wrote on standard error
    // The output as text.
    QString text() const { return QString::fromLocal8Bit(out); }
};
// Runs a program to its end (at most timeoutMs), for a caller to whom its failure is an answer (a
// search that finds nothing yet, a window that is gone, a server that does not answer yet).
ToolRun tryTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);
// Runs a program to its end (at most timeoutMs) and returns its standard output; a program that
// cannot be run, does not end in time or ends with a failure fails the test, saying why.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

// Starts the game `program` on `display` with a home folder of its own (HOME, its config folder below
// it, no sound server) and TARVOS_SEED 1, each overridden by `extra`, and returns the X id of its window
// once it is visible (atOnce: within 10 ms, as a quick player sees it, though it may not be painted
// yet); empty when it showed none.
QString startGame(QProcess &game, const QString &program, const QString &display, const QString &home,
                  const QProcessEnvironment &extra = {}, bool atOnce = false);

// Where the first 10 ms of pcm begin in recording (both 16-bit mono at 44100 Hz). A null sink plays a
// stream of its own format unchanged, so a sound heard from its start is found sample for sample.
std::vector<qsizetype> startsOf(const QByteArray &pcm, const QByteArray &recording);
// The places among those where all of pcm is heard, from its first sample to its last: a sound that
// played whole, not cut off.
std::vector<qsizetype> wholeIn(const QByteArray &pcm, const QByteArray &recording);
// The same places in milliseconds, for a failure message.
std::string millisecondsOf(const std::vector<qsizetype> &starts);

// A PulseAudio server of a test's own, with one null sink, on a socket in a folder of its own: the test
// can end it and start it again, and nothing else plays into it.
class SoundServer {
public:
    explicit SoundServer(QString sink = QStringLiteral("tarvos_null"));
    ~SoundServer() { end(); }
    // Starts it (again, on the same socket) and waits until it answers; false when it does not.
    bool start();
    // Ends it at once, as a crash or a kill does.
    void end();
    // Once ended: takes the connections of clients looking for it on its socket and drops each at once,
    // as a server that has not come back yet, until `count` have come or timeoutMs has passed; how
    // many came. Its socket is free again afterwards.
    int refuseConnections(int count, int timeoutMs);
    // Its address for PULSE_SERVER or a tool's --server.
    QString address() const { return "unix:" + folder_.filePath("native"); }
    const QString &sink() const { return sink_; }

private:
    QString sink_;
    QTemporaryDir folder_;
    QProcess daemon_;
};

// Sends one command to the command-line interface of the PulseAudio server at address (empty: the
// one of the environment), through module-cli-protocol-unix loaded for it on a socket of its own and
// unloaded again, and returns what the server answered; a command that could not be sent fails the
// test.
QString pulseCommand(const QString &address, const QString &command);

// A picture of a window as the X server shows it; null, and a failure of the test, when none could be
// taken.
QImage grabWindow(const QString &display, const QString &window);
// The look of an area of a window once it holds still: two pictures in a row, 100 ms apart, the same.
// A picture taken while the window sends a repaint may hold only part of it, the more so under load.
// Null when the area did not hold still within timeoutMs.
QImage settledLook(const QString &display, const QString &window, const QRect &area, int timeoutMs = 15000);
// Waits until an area of a window looks like `look` (same) or no longer does (!same), looking every
// 100 ms; true when it did within timeoutMs.
bool waitForLook(const QString &display, const QString &window, const QRect &area, const QImage &look,
                 bool same, int timeoutMs);
// A visible window of process pid whose title matches pattern, waiting up to timeoutMs for it to come
// (present) or to go (!present); empty when there is none at the end.
QString waitForWindowNamed(qint64 pid, const QString &pattern, bool present, int timeoutMs);
// Starts an Xvfb of the caller's own with the given -screen arguments on a display it picks, and
// returns the display's name (":N") once it takes connections; empty, with why it did not start in
// why, when it did not within timeoutMs.
QString startOwnXvfb(QProcess &server, const QStringList &screens, std::string &why, int timeoutMs = 60000);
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
