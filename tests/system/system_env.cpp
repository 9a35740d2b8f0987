#include "system_env.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QElapsedTimer>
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
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(program, {});
    if (!game.waitForStarted(10000)) return {};
    const QStringList search = {"--onlyvisible", "--pid", QString::number(game.processId())};
    if (!atOnce)
        return runTool("xdotool", QStringList{"search", "--sync"} + search, 30000)
            .split('\n', Qt::SkipEmptyParts)
            .value(0);
    // Asked again and again rather than with --sync, which looks only every half second.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && game.state() == QProcess::Running) {
        const QString window =
            runTool("xdotool", QStringList{"search"} + search).split('\n', Qt::SkipEmptyParts).value(0);
        if (!window.isEmpty()) return window;
        QThread::msleep(10);
    }
    return {};
}

namespace {

int sampleOf(const QByteArray &bytes, qsizetype i) {
    return int(qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i));
}

// How many samples of pcm from its start agree with recording from at, up to n.
qsizetype agreeing(const QByteArray &pcm, const QByteArray &recording, qsizetype at, qsizetype n) {
    n = std::min(n, recording.size() / 2 - at);
    qsizetype i = 0;
    while (i < n && std::abs(sampleOf(recording, at + i) - sampleOf(pcm, i)) <= 64)
        ++i;
    return i;
}

} // namespace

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

std::string millisecondsOf(const std::vector<qsizetype> &starts) {
    std::string out;
    for (const qsizetype s : starts)
        out += std::to_string(s * 1000 / 44100) + " ms ";
    return out.empty() ? "nowhere" : out;
}

SoundServer::SoundServer(QString sink) : sink_(std::move(sink)) {}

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
        if (!runTool("pactl", {"--server=" + address(), "info"}).isEmpty()) return true;
        QThread::msleep(100);
    }
    return false;
}

void SoundServer::end() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

QImage grabWindow(const QString &display, const QString &window) {
    QProcess import;
    import.start("import", {"-display", display, "-window", window, "png:-"});
    import.waitForFinished(15000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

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
        if ((grabWindow(display, window).copy(area) == look) == same) return true;
        QThread::msleep(100);
    }
    return false;
}

QString waitForWindowNamed(qint64 pid, const QString &pattern, bool present, int timeoutMs) {
    const auto shown = [&] {
        return runTool("xdotool",
                       {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", pattern})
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
    // The server picks a free display and writes its number once it takes connections; under load its
    // start (the keyboard map compiled by a program of its own among it) can take many seconds.
    server.start("Xvfb",
                 QStringList{"-displayfd", "1"} + screens + QStringList{"-nolisten", "tcp", "-noreset"});
    if (!server.waitForStarted(10000)) {
        why = "Xvfb could not be run";
        return {};
    }
    QElapsedTimer waited;
    waited.start();
    while (!server.canReadLine() && server.state() == QProcess::Running && waited.elapsed() < timeoutMs)
        server.waitForReadyRead(500);
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    if (!number.isEmpty()) return ":" + number;
    why = (server.state() == QProcess::Running ? "Xvfb gave no display within the time: "
                                               : "Xvfb ended at its start: ") +
          server.readAllStandardError().toStdString();
    return {};
}

void clickAt(const QString &window, QPoint at) {
    runTool("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                        "click", "1"});
}

int menuBarHeight(const QString &window) {
    const auto size = QRegularExpression(R"(Geometry: (\d+)x(\d+))")
                          .match(runTool("xdotool", {"getwindowgeometry", window}));
    return size.hasMatch() ? size.captured(2).toInt() - 557 : -1;
}

// The runs of columns of the menu bar that hold text, split where the gap is wider than between letters.
QPoint menuCommand(const QImage &shot, int menuBar, int n) {
    if (shot.isNull()) return {};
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
            if (++found == n) return {(start + x - gap) / 2, menuBar / 2};
            start = -1;
        }
    }
    return {};
}

bool closeWindow(const QString &display, const QString &window) {
#ifdef TARVOS_HAVE_X11
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.toULong();
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window.toULong(), False, NoEventMask, &event);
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
