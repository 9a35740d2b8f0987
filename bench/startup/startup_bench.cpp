// Wall time from creating the game window to the window exposed on screen: construction, the whole
// start-up (pictures, sounds, profile) and the first show. Real services throughout, except the
// settings store, which lives in a temporary folder so the user's profiles are not touched.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
#include "window/tarvos.h"

namespace {

using namespace tarvos::platform;

void StartupToWindowExposed(benchmark::State &state) {
    QTemporaryDir storeFolder;
    QtClock clock;
    IniSettingsStore settings(storeFolder.path());
    QtSoundPlayer sound;
    NullDisplayModes display;
    QtScreen screen;
    QtMessageBoxes messages;
    Prng random(1);
    QtShell shell;
    QtLifetime lifetime;
    Services services{clock, settings, sound, display, screen, messages, random, shell, lifetime};
    if (screen.logicalDpiX() != 96) {
        state.SkipWithError("the display is not at 96 dots per inch (run under xvfb-run -s \"-dpi 96\")");
        return;
    }
    for (auto _ : state) {
        auto *window = new tarvos::Tarvos(services);
        window->load();
        QElapsedTimer limit;
        limit.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(StartupToWindowExposed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(10)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    tarvos::assets::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends as the game does, without the exit handlers, in which Qt Multimedia 6.4 now and then aborts
    // while tearing down its sound server connection.
    std::fflush(nullptr);
    std::_Exit(0);
}
