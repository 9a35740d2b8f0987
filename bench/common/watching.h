// What the benchmarks share: the min / median / max of a set of runs, and, for the tools that watch
// the game from outside, a connection to the X display that sees windows created and drawn, and the
// end of a watched process.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#ifdef TARVOS_BENCH_X11
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#endif

namespace tarvos::bench {

struct Spread {
    double min = 0, median = 0, max = 0;
    int count = 0;
};

inline Spread spread(std::vector<double> values) {
    Spread s;
    s.count = static_cast<int>(values.size());
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.min = values.front();
    s.max = values.back();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

// Asks the process to end (SIGTERM, as a logout or kill does), kills it after 5 s, and reaps it; its
// wait status, with its resource use in usage when given.
inline int endProcess(pid_t pid, rusage *usage = nullptr) {
    kill(pid, SIGTERM);
    int status = 0;
    const auto asked = std::chrono::steady_clock::now();
    while (wait4(pid, &status, WNOHANG, usage) == 0) {
        if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(5)) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

#ifdef TARVOS_BENCH_X11
// The X display as another client sees it: told of every top-level window created or mapped, with the
// DAMAGE extension ready (its first event code in damageEvent), and deaf to errors about windows that
// went away between an event and a request. Ends the tool with status 2 when that cannot be had.
inline Display *openWatchingDisplay(const char *tool, int &damageEvent) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display (is DISPLAY set?)\n", tool);
        std::exit(2);
    }
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &errorBase)) {
        std::fprintf(stderr, "%s: the X server has no DAMAGE extension\n", tool);
        std::exit(2);
    }
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return display;
}
#endif

} // namespace tarvos::bench
