// What the game costs while a win stands, measured from outside: the game runs as a fresh process with a
// fixed seed whose first game wins, a space typed into its window (xdotool, through XTEST) plays that
// game, and once the reels rest and the winning line flashes the process is watched for a while: its
// processor time (/proc/PID/stat), the context switches of all its threads (/proc/PID/task/*/status) and
// the pixels it draws into its window as the X server reports them (DAMAGE, raw rectangles).
//
// Usage: tarvos-flash-watch [-n RUNS] [-s SECONDS] [--seed S] [--sound] [--rects] GAME
// Run under X at 96 dots per inch with xdotool on PATH, e.g.
//   xvfb-run -a -s "-dpi 96 -screen 0 1280x1024x24" build/bin/tarvos-flash-watch build/bin/tarvos
// Each run gets a settings folder of its own with a stored profile (sound off unless --sound, reel speed
// 1, no win count). Seeds 1 and 3 win on their first game with the bet the space plays. --rects lists
// every rectangle the display reports while the first run is watched.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/usage.h"
#include "common/watching.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUsage[] =
    "usage: tarvos-flash-watch [-n RUNS] [-s SECONDS] [--seed S] [--sound] [--rects] GAME\n"
    "Plays one winning game of GAME on the X display and watches its standing win from outside for\n"
    "SECONDS (15) in each of RUNS (3) runs, at seed S (1), sound off unless --sound: processor time,\n"
    "context switches and the pixels it draws (DAMAGE). --rects lists the damaged rectangles of the\n"
    "first run.\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "tarvos-flash-watch: %s\n%s", why, kUsage);
    std::exit(2);
}

struct Run {
    double cpuPercent = 0, switchesPerSecond = 0, mainSwitchesPerSecond = 0, megapixelsPerSecond = 0,
           rectsPerSecond = 0;
    int threads = 0;
};

class Watcher {
public:
    Watcher() { display_ = tarvos::bench::openWatchingDisplay("tarvos-flash-watch", damageEvent_); }
    ~Watcher() { XCloseDisplay(display_); }

    // Lists every damaged rectangle of the next watched span.
    void listRects(bool on) { listing_ = on; }

    Run run(const std::string &game, const char *seed, bool sound, double seconds) {
        char folder[] = "/tmp/tarvos-flash-watch.XXXXXX";
        if (!mkdtemp(folder)) usage("no temporary folder");
        tarvos::bench::writeBenchProfile(folder, 1, sound);
        const pid_t pid = tarvos::bench::startGame(game, folder, seed, sound);
        const Window window = tarvos::bench::awaitMappedWindow(display_, 30000);
        if (!window) usage("the game showed no window");
        const Damage damage = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
        watch(1.5); // the first paint and the start-up
        if (!tarvos::bench::typeKey(window, "space")) usage("xdotool could not type into the game window");
        watch(6); // the reels turn and stop; the flash begins

        const auto before = tarvos::bench::processUsage(pid);
        const Clock::time_point begun = Clock::now();
        pixels_ = 0;
        rects_ = 0;
        listFrom_ = listing_ ? begun : Clock::time_point{};
        watch(seconds);
        listing_ = false;
        const auto after = tarvos::bench::processUsage(pid);
        const double wall = std::chrono::duration<double>(Clock::now() - begun).count();
        if (!before || !after) usage("the game ended while it was watched");

        XDamageDestroy(display_, damage);
        XSync(display_, False);
        tarvos::bench::endProcess(pid);
        std::filesystem::remove_all(folder);

        Run r;
        r.cpuPercent = 100 * (after->cpuSeconds - before->cpuSeconds) / wall;
        r.switchesPerSecond = double(after->switches - before->switches) / wall;
        r.mainSwitchesPerSecond = double(after->mainSwitches - before->mainSwitches) / wall;
        r.megapixelsPerSecond = double(pixels_) / 1e6 / wall;
        r.rectsPerSecond = double(rects_) / wall;
        r.threads = after->threads;
        return r;
    }

private:
    // Reads what the display reports for seconds, adding up the damaged area.
    void watch(double seconds) {
        const Clock::time_point begun = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - begun).count() < seconds) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != damageEvent_ + XDamageNotify) continue;
                const auto *notify = reinterpret_cast<XDamageNotifyEvent *>(&event);
                pixels_ += static_cast<long long>(notify->area.width) * notify->area.height;
                ++rects_;
                if (listing_ && listFrom_ != Clock::time_point{})
                    std::printf("  %8.3f s  %4d,%4d  %4d x %4d\n",
                                std::chrono::duration<double>(Clock::now() - listFrom_).count(),
                                notify->area.x, notify->area.y, notify->area.width, notify->area.height);
            }
            tarvos::bench::awaitDisplay(display_, 20);
        }
    }

    Display *display_ = nullptr;
    int damageEvent_ = 0;
    long long pixels_ = 0;
    long rects_ = 0;
    bool listing_ = false;
    Clock::time_point listFrom_{}; // set while the listed span is watched
};

void printSpread(const char *what, const std::vector<Run> &runs, double Run::*field) {
    std::vector<double> values;
    for (const Run &r : runs)
        values.push_back(r.*field);
    const tarvos::bench::Spread s = tarvos::bench::spread(values);
    std::printf("%-34s %10.3f %10.3f %10.3f\n", what, s.min, s.median, s.max);
}

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    int runs = 3;
    double seconds = 15;
    std::string seed = "1";
    bool sound = false;
    bool rects = false;
    std::string game;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-n" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "-s" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = argv[++i];
        } else if (a == "--sound") {
            sound = true;
        } else if (a == "--rects") {
            rects = true;
        } else if (game.empty() && a[0] != '-') {
            game = a;
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    if (game.empty() || runs < 1 || seconds <= 0) usage("no game given");
    std::signal(SIGPIPE, SIG_IGN);

    Watcher watcher;
    std::printf("a standing win seen from outside: %d runs of %.0f s, seed %s, sound %s, game %s\n", runs,
                seconds, seed.c_str(), sound ? "on" : "off", game.c_str());
    std::vector<Run> results;
    watcher.listRects(rects);
    for (int n = 0; n < runs; ++n) {
        const Run r = watcher.run(game, seed.c_str(), sound, seconds);
        std::printf("run %d: %.2f %% of a core, %.0f switches/s (main thread %.0f), %.3f Mpx/s in %.1f "
                    "rectangles/s, %d threads\n",
                    n + 1, r.cpuPercent, r.switchesPerSecond, r.mainSwitchesPerSecond, r.megapixelsPerSecond,
                    r.rectsPerSecond, r.threads);
        results.push_back(r);
    }
    std::printf("%-34s %10s %10s %10s\n", "", "min", "median", "max");
    printSpread("processor, % of a core", results, &Run::cpuPercent);
    printSpread("context switches / s", results, &Run::switchesPerSecond);
    printSpread("  of the main thread / s", results, &Run::mainSwitchesPerSecond);
    printSpread("pixels drawn, Mpx / s", results, &Run::megapixelsPerSecond);
    printSpread("damaged rectangles / s", results, &Run::rectsPerSecond);
    return 0;
}
