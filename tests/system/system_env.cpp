/*
 * Helpers for system tests that drive the game on an X display: running command-line tools with
 * timeouts, starting the game with a fixed environment, grabbing and comparing window pictures,
 * clicking, and finding sound clips in a recording. tryTool underlies most of them; it reports a
 * failed run through ToolRun.why, while runTool and the callers that use it add a non-fatal test
 * failure and carry on. SoundServer runs a private pulseaudio with a null sink inside its
 * temporary folder; start has to succeed before calls that use its address. refuseConnections
 * later takes the place of that server's socket. Sound matching reads 16-bit little-endian mono
 * samples at 44100 Hz.
 */
#include "system_env.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#ifdef TARVOS_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tarvos::systemtest {

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

// The start and the finish are each waited for up to timeoutMs, so a run that hangs can take about
// twice timeoutMs plus one second. Standard output is kept even when the run failed, and standard
// error is appended to why only on failure.
ToolRun tryTool(const QString &program, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    const QString command = (QStringList{program} + arguments).join(' ');
    if (!process.waitForStarted(timeoutMs)) {
        run.why = command + ": could not be run: " + process.errorString();
        return run;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The short wait after kill lets the killed child end before process goes out of scope.
        process.kill();
        process.waitForFinished(1000);
        run.why = command + ": did not end within " + QString::number(timeoutMs) + " ms";
    } else if (process.exitStatus() != QProcess::NormalExit) {
        run.why = command + ": crashed";
    } else if (process.exitCode() != 0) {
        run.why = command + ": ended with status " + QString::number(process.exitCode());
    } else {
        run.ok = true;
    }
    // For a run that timed out, this is whatever the tool printed before it was killed.
    run.out = process.readAllStandardOutput();
    if (!run.ok) run.why += ": " + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return run;
}

// Gives the output even after a failure, so a caller sees empty or partial text together with a
// recorded test failure.
QString runTool(const QString &program, const QStringList &arguments, int timeoutMs) {
    const ToolRun run = tryTool(program, arguments, timeoutMs);
    if (!run.ok) ADD_FAILURE() << run.why.toStdString();
    return run.text();
}

// Returns the game's window id as text, or an empty string when the game does not start or shows
// no visible window within 30 s. Variables in extra are inserted last, so they override the
// defaults set here, TARVOS_SEED included.
QString startGame(QProcess &game, const QString &program, const QString &display, const QString &home,
                  const QProcessEnvironment &extra, bool atOnce) {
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
    for (const QString &name : extra.keys())
        e.insert(name, extra.value(name));
    game.setProcessEnvironment(e);
    // The game's output goes to the test's own output, so it shows up in the test log.
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(program, {});
    if (!game.waitForStarted(10000)) return {};
    // Only visible windows of this process count; when xdotool names several, the first line is
    // taken.
    const QStringList search = {"--onlyvisible", "--pid", QString::number(game.processId())};
    if (!atOnce)
        return tryTool("xdotool", QStringList{"search", "--sync"} + search, 30000)
            .text()
            .split('\n', Qt::SkipEmptyParts)
            .value(0);
    // Asked again and again rather than with --sync, which looks only every half second.
    QElapsedTimer waited;
    waited.start();
    // The loop also stops as soon as the game exits, so a crash does not cost the full 30 s.
    while (waited.elapsed() < 30000 && game.state() == QProcess::Running) {
        const QString window = tryTool("xdotool", QStringList{"search"} + search)
                                   .text()
                                   .split('\n', Qt::SkipEmptyParts)
                                   .value(0);
        if (!window.isEmpty()) return window;
        QThread::msleep(10);
    }
    return {};
}

namespace {

// Sample i sits at byte 2*i as a signed 16-bit little-endian value; the caller keeps i below
// size()/2.
int sampleOf(const QByteArray &bytes, qsizetype i) {
    return int(qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i));
}

// How many samples of pcm from its start agree with recording from at, up to n.
qsizetype agreeing(const QByteArray &pcm, const QByteArray &recording, qsizetype at, qsizetype n) {
    // Clamping n keeps every read inside recording; when at is at or past its end, n is zero or
    // negative and 0 is returned. A sample agrees when it differs by at most 64 out of the 16-bit
    // range.
    n = std::min(n, recording.size() / 2 - at);
    qsizetype i = 0;
    while (i < n && std::abs(sampleOf(recording, at + i) - sampleOf(pcm, i)) <= 64)
        ++i;
    return i;
}

} // namespace

// Finds where the first 441 samples of pcm (10 ms at 44100 Hz) appear in recording, or nothing
// when pcm is shorter than that. After a match at 1000, at becomes 1441 and the loop's ++at makes
// 1442 the next place tried, so one occurrence is not reported again at overlapping positions.
std::vector<qsizetype> startsOf(const QByteArray &pcm, const QByteArray &recording) {
    constexpr qsizetype kHead = 441;
    const qsizetype samples = recording.size() / 2;
    std::vector<qsizetype> found;
    if (pcm.size() / 2 < kHead) return found;
    for (qsizetype at = 0; at + kHead <= samples; ++at) {
        if (agreeing(pcm, recording, at, kHead) == kHead) {
            found.push_back(at);
            at += kHead;
        }
    }
    return found;
}

// For each start, the positions start to start+441 are tried in turn, and the first one where all
// of pcm agrees is kept. A clip cut off by the end of recording never counts, because agreeing
// then returns fewer than n.
std::vector<qsizetype> wholeIn(const QByteArray &pcm, const QByteArray &recording) {
    std::vector<qsizetype> whole;
    // A start that fades in agrees a few samples early too, on the silence before it: the place is
    // looked for over the length of the start.
    const qsizetype n = pcm.size() / 2;
    for (const qsizetype start : startsOf(pcm, recording))
        for (qsizetype at = start; at <= start + 441; ++at)
            if (agreeing(pcm, recording, at, n) == n) {
                whole.push_back(at);
                break;
            }
    return whole;
}

// Integer division truncates: sample 22050 gives "500 ms ", and sample 100 gives "2 ms ".
std::string millisecondsOf(const std::vector<qsizetype> &starts) {
    std::string out;
    for (const qsizetype s : starts)
        out += std::to_string(s * 1000 / 44100) + " ms ";
    return out.empty() ? "nowhere" : out;
}

SoundServer::SoundServer(QString sink) : sink_(std::move(sink)) {}

// Returns false when the temporary folder could not be made, when pulseaudio did not start within
// 5 s, or when pactl info still failed after 100 tries 100 ms apart. The PULSE_* paths point into
// the folder, so the daemon keeps its runtime, state and configuration there. -n skips the default
// scripts, so only the native socket (anonymous access at folder/native) and the 44100 Hz mono
// null sink get loaded.
bool SoundServer::start() {
    if (!folder_.isValid()) return false;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_CONFIG_PATH"})
        e.insert(name, folder_.path());
    daemon_.setProcessEnvironment(e);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start("pulseaudio", {"--daemonize=no", "--system=false", "--exit-idle-time=-1", "--disallow-exit",
                                 "--use-pid-file=false", "-n",
                                 "--load=module-native-protocol-unix socket=" + folder_.filePath("native") +
                                     " auth-anonymous=1",
                                 "--load=module-null-sink sink_name=" + sink_ + " rate=44100 channels=1"});
    if (!daemon_.waitForStarted(5000)) return false;
    for (int i = 0; i < 100; ++i) {
        if (tryTool("pactl", {"--server=" + address(), "info"}).ok) return true;
        QThread::msleep(100);
    }
    return false;
}

void SoundServer::end() {
    // Nothing is done for a server that was never started or has already ended; otherwise it is
    // killed outright and waited for up to 5 s.
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

namespace {

// The address of a local socket at path.
sockaddr_un localAddress(const QByteArray &path) {
    // The zeroed struct plus copying at most size-1 bytes keeps sun_path NUL-terminated; a longer
    // path is cut short.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min(std::size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

// Reads from fd until what came holds a line that ends with `end`, waiting at most timeoutMs; false
// when it did not come.
bool readUntil(int fd, QByteArray &got, const QByteArray &end, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    // end has to be followed by a newline, so only a line that ends with it counts; bytes already
    // in got when the call is made count too.
    while (!got.contains(end + '\n')) {
        // The time left is worked out again on each round, so the whole wait stays within
        // timeoutMs however many reads it takes.
        const int left = timeoutMs - int(waited.elapsed());
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, left) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of stream or a read error ends the wait as a failure.
        if (n <= 0) return false;
        got.append(buffer, n);
    }
    return true;
}

} // namespace

// Loads module-cli-protocol-unix on a socket in a fresh temporary folder through pactl, sends
// command over that socket, and unloads the module again. An empty address lets pactl pick its
// default server. On failure it returns an empty string and records a test failure.
QString pulseCommand(const QString &address, const QString &command) {
    const QStringList server = address.isEmpty() ? QStringList() : QStringList{"--server=" + address};
    QTemporaryDir folder;
    if (!folder.isValid()) {
        ADD_FAILURE() << "no folder for the command-line socket";
        return {};
    }
    const QString path = folder.filePath("cli");
    const QString module =
        runTool("pactl", server + QStringList{"load-module", "module-cli-protocol-unix", "socket=" + path})
            .trimmed();
    if (module.isEmpty()) return {};
    QByteArray answer;
    bool answered = false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un to = localAddress(QFile::encodeName(path));
    // The interface answers a command only when it has something to say, but always names a command it
    // does not know: one sent after the command marks the end of its answer.
    const QByteArray end = "tarvos-end-of-answer";
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0) {
        const QByteArray lines = command.toLocal8Bit() + "\n" + end + "\n";
        QByteArray got;
        if (::write(fd, lines.constData(), std::size_t(lines.size())) == lines.size() &&
            readUntil(fd, got, end, 10000)) {
            answered = true;
            // Keeps the whole lines before the line that names the marker. For got = "x\nUnknown
            // command: tarvos-end-of-answer\n", the marker is found at 20, the newline before it
            // is at 1, and "x\n" is kept. With no newline before the marker, lastIndexOf gives -1
            // and nothing is kept.
            answer = got.left(got.lastIndexOf('\n', got.indexOf(end + '\n')) + 1);
        }
    }
    if (fd >= 0) ::close(fd);
    // Unloaded whether or not an answer came, so the module does not stay on the server.
    runTool("pactl", server + QStringList{"unload-module", module});
    if (!answered)
        ADD_FAILURE() << "the sound server's command-line interface did not take \"" << command.toStdString()
                      << "\"";
    return QString::fromLocal8Bit(answer);
}

// Listens on the server's socket path and closes each client at once, up to count clients or until
// timeoutMs runs out. Returns how many connected, and removes the socket file at the end.
int SoundServer::refuseConnections(int count, int timeoutMs) {
    const QByteArray path = QFile::encodeName(folder_.filePath("native"));
    ::unlink(path.constData()); // what the ended server left
    const sockaddr_un at = localAddress(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int came = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0 &&
        ::listen(fd, 8) == 0) {
        QElapsedTimer waited;
        waited.start();
        while (came < count) {
            const int left = timeoutMs - int(waited.elapsed());
            pollfd ready{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, left) <= 0) break;
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is not counted; the loop goes on until count clients have come or
            // the time runs out.
            if (client < 0) continue;
            ::close(client);
            ++came;
        }
    } else {
        ADD_FAILURE() << "no socket could be made in the place of the sound server";
    }
    if (fd >= 0) ::close(fd);
    ::unlink(path.constData());
    return came;
}

QImage grabWindow(const QString &display, const QString &window) {
    // Uses ImageMagick's import to write a PNG of the window to standard output.
    const ToolRun run = tryTool("import", {"-display", display, "-window", window, "png:-"}, 15000);
    const QImage shot = QImage::fromData(run.out, "PNG");
    // A failed run and output that is not a PNG both give a null image along with a test failure.
    if (!run.ok || shot.isNull())
        ADD_FAILURE() << (run.ok ? "import gave no picture of window " + window : run.why).toStdString();
    return shot;
}

// Grabs the area every 100 ms or so and returns it once two grabs in a row are equal and not null.
// Returns a null image when the picture does not settle within timeoutMs.
QImage settledLook(const QString &display, const QString &window, const QRect &area, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    QImage before = grabWindow(display, window).copy(area);
    while (timer.elapsed() < timeoutMs) {
        QThread::msleep(100);
        QImage now = grabWindow(display, window).copy(area);
        if (!now.isNull() && now == before) return now;
        before = std::move(now);
    }
    return {};
}

bool waitForLook(const QString &display, const QString &window, const QRect &area, const QImage &look,
                 bool same, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // With same true this waits until the area equals look; with same false it waits until the
        // area differs from it.
        if ((grabWindow(display, window).copy(area) == look) == same) return true;
        QThread::msleep(100);
    }
    return false;
}

// With present true, waits until a visible window of pid whose name matches pattern shows up; with
// false, waits until none is left. --all makes xdotool require both the pid and the name to match.
// The last result is returned even after a timeout, so the caller has to check whether it is
// empty.
QString waitForWindowNamed(qint64 pid, const QString &pattern, bool present, int timeoutMs) {
    const auto shown = [&] {
        return tryTool("xdotool",
                       {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", pattern})
            .text()
            .split('\n', Qt::SkipEmptyParts)
            .value(0);
    };
    QElapsedTimer timer;
    timer.start();
    QString found = shown();
    while (found.isEmpty() == present && timer.elapsed() < timeoutMs) {
        QThread::msleep(100);
        found = shown();
    }
    return found;
}

QString startOwnXvfb(QProcess &server, const QStringList &screens, std::string &why, int timeoutMs) {
    // The server picks a free display and writes its number once it takes connections. Without GLX,
    // which the game does not use: its software renderer's start (a compiler library of 150 MB, a
    // thread for every core, each handing over to the next) was most of the server's start, and on a
    // loaded machine every handover waits for a core, so it stretched to seconds and more.
    server.start("Xvfb", QStringList{"-displayfd", "1"} + screens +
                             QStringList{"-extension", "GLX", "-nolisten", "tcp", "-noreset"});
    if (!server.waitForStarted(10000)) {
        why = "Xvfb could not be run";
        return {};
    }
    QElapsedTimer waited;
    waited.start();
    // Waiting in 500 ms slices means an Xvfb that exits is noticed without waiting for the whole
    // timeout, and only a complete line is taken as the number.
    while (!server.canReadLine() && server.state() == QProcess::Running && waited.elapsed() < timeoutMs)
        server.waitForReadyRead(500);
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    if (!number.isEmpty()) return ":" + number;
    // Xvfb's standard error is added to why, whichever way it failed.
    why = (server.state() == QProcess::Running ? "Xvfb gave no display within the time: "
                                               : "Xvfb ended at its start: ") +
          server.readAllStandardError().toStdString();
    return {};
}

void clickAt(const QString &window, QPoint at) {
    // The coordinates are relative to the window, and the click uses button 1.
    runTool("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                        "click", "1"});
}

int menuBarHeight(const QString &window) {
    const auto size = QRegularExpression(R"(Geometry: (\d+)x(\d+))")
                          .match(runTool("xdotool", {"getwindowgeometry", window}));
    // The height comes from xdotool's Geometry line, less a fixed 557: "Geometry: 800x600" gives
    // 43. Gives -1 when the line cannot be found.
    return size.hasMatch() ? size.captured(2).toInt() - 557 : -1;
}

// The runs of columns of the menu bar that hold text, split where the gap is wider than between letters.
QPoint menuCommand(const QImage &shot, int menuBar, int n) {
    // Returns the middle of the n-th run, counting from 1, at half the bar's height. It gives
    // (0,0) for a null shot, for fewer runs than n, or for a run that reaches the right edge
    // without a closing gap.
    if (shot.isNull()) return {};
    // The background colour is taken near the top-right corner of the shot.
    const QRgb ground = shot.pixel(shot.width() - 3, 2);
    const auto ink = [&](int x) {
        for (int y = 2; y < menuBar - 2; ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(ground)) > 80) return true;
        return false;
    };
    int found = 0, start = -1, gap = 0;
    for (int x = 0; x < shot.width(); ++x) {
        if (ink(x)) {
            if (start < 0) start = x;
            gap = 0;
        } else if (start >= 0 && ++gap > 6) {
            // A run ends at its seventh blank column, where x-gap is its last ink column. Ink from
            // 10 to 30 closes at x=37 with gap 7, giving a middle of 20.
            if (++found == n) return {(start + x - gap) / 2, menuBar / 2};
            start = -1;
        }
    }
    return {};
}

// Sends WM_DELETE_WINDOW, the request a window manager sends to ask a window to close. True only
// means the event was sent, not that the window closed. Without X11 support it always returns
// false.
bool closeWindow(const QString &display, const QString &window) {
#ifdef TARVOS_HAVE_X11
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    // The window id is parsed as a decimal number, as xdotool prints it; a string that does not
    // parse gives 0.
    event.xclient.window = window.toULong();
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window.toULong(), False, NoEventMask, &event);
    // The flush makes sure the event is sent before the connection is closed.
    XFlush(x);
    XCloseDisplay(x);
    return sent != 0;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

} // namespace tarvos::systemtest
