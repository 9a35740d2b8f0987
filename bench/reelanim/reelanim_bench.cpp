// Wall time of the reel-stop animation on the real clock, at every reel speed 1 to 10, against the sum
// of its frame pauses: what drawing the strips and the passes of events add on top of the blocking
// pauses. A real game window on the real display, with the real clock and event pump; sound is off,
// and the settings store lives in a temporary folder so the user's profiles are not touched.
//
//   tarvos-reelanim-bench [--runs N] [--speeds 1,2,4] [--check]
//
// --check times nothing: it plays one animation at each speed and, in the event pass of every frame,
// compares what the display shows of the reel windows with a fresh drawing of them, to show that the
// strips drawn frame by frame look exactly as a full repaint would draw them.
//
// Every round plays one animation at each speed in turn, so a change in the machine's load falls on
// all speeds alike; one round before them is not counted. The table gives, per speed, the row of
// the speed table the game uses, the frames with a pause, the sum of the frame pauses, the wall time
// of one animation (min / median / max over the rounds), the median over the pause sum, and the
// median processor time of the game's own thread. Exit status 2 when no window could be timed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "assets/assets.h"
#include "common/usage.h"
#include "common/watching.h"
#include "platform/prng.h"
#include "platform/qt_clock.h"
#include "platform/qt_lifetime.h"
#include "platform/qt_messagebox.h"
#include "platform/qt_screen.h"
#include "platform/qt_shell.h"
#include "platform/sound/qt_sound.h"
#include "platform/store/qt_settings.h"
#include "platform/x11/display_connection.h"
#include "platform/x11/xrandr_display.h"
#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "window/tarvos.h"

namespace {

using namespace tarvos::platform;
namespace spin = tarvos::spin;

constexpr int kExposeLimitMs = 5000;

// Frames with a pause and the sum of their pauses in ms, for one animation at a speed.
struct Timetable {
    int frames = 0;
    int pausems = 0;
};

Timetable timetable(tarvos::i16 speed) {
    std::array<tarvos::i32, spin::reels + 1> targets{};
    Timetable t;
    const int pause = spin::framepause(spin::reelspeedrow(speed));
    for (const spin::ReelFrame &f : spin::reelmotion(targets, speed))
        if (f.pause) {
            ++t.frames;
            t.pausems += pause;
        }
    return t;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

using tarvos::bench::Spread;
using tarvos::bench::spread;

struct Table {
    QTemporaryDir storeFolder;
    QtClock clock;
    std::unique_ptr<IniSettingsStore> settings;
    QtSoundPlayer sound;
    NullDisplayModes display;
    QtScreen screen;
    QtMessageBoxes messages;
    Prng random{7};
    QtShell shell;
    QtLifetime lifetime;
    std::unique_ptr<Services> services;
    std::unique_ptr<tarvos::Tarvos> window;

    Table() : settings(std::make_unique<IniSettingsStore>(storeFolder.path())) {
        services = std::make_unique<Services>(
            Services{clock, *settings, sound, display, screen, messages, random, shell, lifetime});
    }

    // The window shown and exposed; an empty text, or why it cannot be timed. A window that is never
    // exposed paints nothing, and its figures would say nothing about drawing.
    std::string open() {
        if (screen.logicalDpiX() != 96) return "the display is not at 96 dots per inch";
        window = std::make_unique<tarvos::Tarvos>(*services);
        if (!window->load()) return "the game window did not load";
        QElapsedTimer limit;
        limit.start();
        while (!exposed() && limit.elapsed() < kExposeLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!exposed()) return "the game window was never exposed";
        // The first full paint of the window is not part of any animation.
        for (int n = 0; n < 10; ++n)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return {};
    }

    bool exposed() const { return window && window->windowHandle() && window->windowHandle()->isExposed(); }

    // One animation at a speed to freshly drawn stops; its wall and thread processor time in ms.
    std::pair<double, double> animate(tarvos::i16 speed) {
        tarvos::Tarvos &w = *window;
        w.profile.reelspeed = speed;
        w.profile.soundonoff = 0;
        for (int n = 1; n <= spin::reels; ++n)
            w.reeltarget[n] = spin::reeltarget(spin::drawstop(random));
        const double cpu0 = threadCpuMs();
        QElapsedTimer t;
        t.start();
        w.animatereels();
        const double wall = static_cast<double>(t.nsecsElapsed()) / 1e6;
        return {wall, threadCpuMs() - cpu0};
    }
};

// --check: frames whose reel windows on the display differ from a fresh drawing, out of frames seen.
std::pair<int, int> checkFrames(Table &table, tarvos::i16 speed) {
    tarvos::Tarvos &w = *table.window;
    int seen = 0, differing = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The frame's paint first, then what the display holds against what a full repaint draws.
        QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
        const QImage shown =
            w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ++seen;
        for (int n = 1; n <= spin::reels; ++n) {
            const QRect area(w.Picture[n]->mapTo(&w, QPoint(0, 0)), w.Picture[n]->size());
            if (shown.copy(area) != drawn.copy(area)) {
                ++differing;
                break;
            }
        }
    });
    probe.start();
    table.animate(speed);
    probe.stop();
    return {differing, seen};
}

constexpr char kUsage[] =
    "usage: tarvos-reelanim-bench [--runs N] [--speeds 1,2,...] [--check]\n"
    "Runs the reel-stop animation of the game window on the real clock, N (15) times at each reel\n"
    "speed given (1 to 10), and prints its frames, pauses and wall and processor time; --check\n"
    "compares every frame with a full repaint instead. Run it under X at 96 dots per inch.\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "tarvos-reelanim-bench: %s\n%s", why, kUsage);
    std::fflush(nullptr);
    std::_Exit(2);
}

struct Options {
    int runs = 15;
    bool check = false;
    std::vector<tarvos::i16> speeds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

Options parse(const QStringList &args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--check")) {
            o.check = true;
            continue;
        }
        if (i + 1 >= args.size()) usage("an option without its value");
        bool ok = false;
        if (a == QLatin1String("--runs")) {
            o.runs = args[++i].toInt(&ok);
            if (!ok || o.runs < 1 || o.runs > 1000) usage("--runs takes a number from 1 to 1000");
        } else if (a == QLatin1String("--speeds")) {
            o.speeds.clear();
            for (const QString &s : args[++i].split(QLatin1Char(','))) {
                const int v = s.toInt(&ok);
                if (!ok || v < 1 || v > 10) usage("--speeds takes reel speeds from 1 to 10, comma-separated");
                o.speeds.push_back(static_cast<tarvos::i16>(v));
            }
        } else {
            usage("unknown option");
        }
    }
    return o;
}

} // namespace

int main(int argc, char **argv) {
    // Before the application object, which needs a display.
    tarvos::bench::answerHelp(argc, argv, kUsage);
    tarvos::platform::prepareDisplayConnection();
    QApplication app(argc, argv);
    tarvos::platform::tuneDisplayConnection();
    tarvos::assets::init();
    const Options options = parse(QCoreApplication::arguments());

    int status = 0;
    {
        Table table;
        if (const std::string why = table.open(); !why.empty()) {
            std::fprintf(stderr,
                         "tarvos-reelanim-bench: %s; nothing is timed (run it under X at 96 dots per inch, "
                         "e.g. xvfb-run -a -s \"-dpi 96 -screen 0 1280x1024x24\")\n",
                         why.c_str());
            status = 2;
        } else if (options.check) {
            for (tarvos::i16 speed : options.speeds) {
                const auto [differing, seen] = checkFrames(table, speed);
                std::printf("speed %2d: %d of %d frames differ from a full repaint\n", speed, differing,
                            seen);
                if (differing != 0) status = 1;
            }
        } else {
            for (tarvos::i16 speed : options.speeds)
                table.animate(speed); // warm-up round
            std::vector<std::vector<double>> wall(options.speeds.size()), cpu(options.speeds.size());
            for (int round = 0; round < options.runs; ++round)
                for (std::size_t s = 0; s < options.speeds.size(); ++s) {
                    const auto [w, c] = table.animate(options.speeds[s]);
                    wall[s].push_back(w);
                    cpu[s].push_back(c);
                }

            std::printf("reel-stop animation, %d runs per speed, platform %s\n", options.runs,
                        qPrintable(QGuiApplication::platformName()));
            std::printf("%-6s %4s %7s %10s %28s %10s %13s\n", "speed", "row", "frames", "pauses ms",
                        "wall ms min / median / max", "wall/pause", "cpu ms median");
            for (std::size_t s = 0; s < options.speeds.size(); ++s) {
                const tarvos::i16 speed = options.speeds[s];
                const Timetable t = timetable(speed);
                const Spread w = spread(wall[s]);
                const Spread c = spread(cpu[s]);
                std::printf("%-6d %4d %7d %10d %10.1f %8.1f %8.1f %10.2f %13.1f\n", speed,
                            spin::reelspeedrow(speed).reelspeed, t.frames, t.pausems, w.min, w.median, w.max,
                            w.median / t.pausems, c.median);
            }
        }
    }
    // Ends as the game does, without the exit handlers.
    std::fflush(nullptr);
    std::_Exit(status);
}
