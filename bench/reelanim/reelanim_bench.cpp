// Wall time of the reel-stop animation on the real clock, at each reel speed, against the sum of its
// frame pauses: what drawing the strips and the passes of events add on top of the blocking pauses.
// A real game window with the real clock and event pump; sound is off, and the settings store lives in
// a temporary folder so the user's profiles are not touched.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include "assets/assets.h"
#include "platform/prng.h"
#include "platform/qt_clock.h"
#include "platform/qt_lifetime.h"
#include "platform/qt_messagebox.h"
#include "platform/qt_screen.h"
#include "platform/qt_settings.h"
#include "platform/qt_shell.h"
#include "platform/qt_sound.h"
#include "platform/xrandr_display.h"
#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "window/tarvos.h"

namespace {

using namespace tarvos::platform;
namespace spin = tarvos::spin;

// The sum of the frame pauses of one animation at a speed, in ms (frames with a pause only).
int framepauses(tarvos::i16 speed) {
    std::array<tarvos::i32, spin::reels + 1> targets{};
    for (int n = 1; n <= spin::reels; ++n)
        targets[n] = spin::reeltarget(11);
    int sum = 0;
    for (const spin::ReelFrame &f : spin::reelmotion(targets, speed))
        if (f.pause) sum += spin::framepause(spin::reelspeedrow(speed));
    return sum;
}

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
    bool open() {
        if (screen.logicalDpiX() != 96) return false;
        window = std::make_unique<tarvos::Tarvos>(*services);
        if (!window->load()) return false;
        QElapsedTimer limit;
        limit.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return true;
    }
};

Table *table = nullptr;
std::map<int, double> wallms; // speed -> mean wall time of one animation

void ReelAnimation(benchmark::State &state) {
    if (!table || !table->window) {
        state.SkipWithError("no game window at 96 dots per inch (run under xvfb-run -s \"-dpi 96\")");
        return;
    }
    tarvos::Tarvos &w = *table->window;
    const auto speed = static_cast<tarvos::i16>(state.range(0));
    w.profile.reelspeed = speed;
    w.profile.soundonoff = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 1; n <= spin::reels; ++n)
            w.reeltarget[n] = spin::reeltarget(spin::drawstop(table->random));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        w.animatereels();
        total += static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    const int pauses = framepauses(speed);
    const double mean = total / static_cast<double>(state.iterations());
    wallms[speed] = mean;
    state.counters["pauses_ms"] = pauses;
    state.counters["over_ms"] = mean - pauses;
}

BENCHMARK(ReelAnimation)
    ->ArgName("reelspeed")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    tarvos::assets::init();
    benchmark::Initialize(&argc, argv);
    Table t;
    if (t.open()) table = &t;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!wallms.empty()) {
        std::printf("\n%-10s %8s %12s %12s %10s\n", "reelspeed", "frames", "pauses (ms)", "wall (ms)",
                    "wall/paus");
        for (const auto &[speed, wall] : wallms) {
            std::array<tarvos::i32, spin::reels + 1> targets{};
            const auto frames = spin::reelmotion(targets, static_cast<tarvos::i16>(speed));
            int paused = 0;
            for (const auto &f : frames)
                paused += f.pause ? 1 : 0;
            const int pauses = framepauses(static_cast<tarvos::i16>(speed));
            std::printf("%-10d %8d %12d %12.1f %10.2f\n", speed, paused, pauses, wall, wall / pauses);
        }
    }
    table = nullptr;
    // Ends as the game does, without the exit handlers, in which Qt Multimedia 6.4 now and then aborts
    // while tearing down its sound server connection.
    std::fflush(nullptr);
    std::_Exit(0);
}
