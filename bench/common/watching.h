// What the benchmarks share: the min / median / max of a set of runs, and, for the tools that watch
// the game from outside, the start of the game as a fresh process, a connection to the X display that
// sees windows created and drawn, and the end of a watched process.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

// What the kernel has counted for a process so far, read from /proc as any outside observer can.
struct ProcessUsage {
    double cpuSeconds = 0;      // time on a processor of all its threads, the ended ones included
    long long switches = 0;     // voluntary and involuntary context switches of its live threads
    long long mainSwitches = 0; // those of its main thread
    int threads = 0;            // its live threads
};

// The usage of process pid; none when it has gone.
inline std::optional<ProcessUsage> processUsage(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const auto field = [](const std::string &path, const char *name) {
        std::ifstream in(path);
        const std::string prefix = name;
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, prefix.size(), prefix) == 0) return std::atoll(line.c_str() + prefix.size());
        return 0LL;
    };
    ProcessUsage u;
    // Each live thread's time in nanoseconds (schedstat), which shows a cost of a few milliseconds; the
    // process's own total in clock ticks (stat, fields 14 and 15 after the command's closing bracket)
    // also holds the threads that have ended, and is taken when it is larger.
    double live = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(proc + "/task", error)) {
        const std::string dir = task.path().string();
        std::ifstream schedstat(dir + "/schedstat");
        unsigned long long ns = 0;
        if (schedstat >> ns) live += double(ns) / 1e9;
        const long long n = field(dir + "/status", "voluntary_ctxt_switches:") +
                            field(dir + "/status", "nonvoluntary_ctxt_switches:");
        u.switches += n;
        if (task.path().filename() == std::to_string(pid)) u.mainSwitches = n;
        ++u.threads;
    }
    if (error || u.threads == 0) return std::nullopt;
    std::ifstream stat(proc + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    long long ticks = 0;
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        for (int n = 3; n <= 15 && fields >> f; ++n)
            if (n >= 14) ticks += std::atoll(f.c_str());
    }
    u.cpuSeconds = std::max(live, double(ticks) / double(sysconf(_SC_CLK_TCK)));
    return u;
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

// A stored profile for a watched game in home: that reel speed, sound on or off, ample credits, no
// win count (a win is credited at once).
inline void writeBenchProfile(const std::string &home, int speed, bool sound) {
    std::ofstream ini(home + "/tarvos.ini");
    ini << "[player1]\nhowmanyspins=0\nsoundonoff=" << (sound ? -1 : 0)
        << "\nmachinepay=4\nwinroll=0\nreelspeed=" << speed
        << "\namountinvested=100000\nwager=0\ntotal=0\nbank=100000\ngames=0\ncurrentplayer=Bench\n";
}

// Starts the game as a fresh process with its settings in home and the generator seeded with seed,
// its output dropped. Without sound it is given no sound server to reach, so none is measured with it.
inline pid_t startGame(const std::string &game, const std::string &home, const char *seed, bool sound) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("TARVOS_SEED", seed, 1);
        if (!sound) setenv("PULSE_SERVER", (home + "/no-sound").c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execl(game.c_str(), game.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

#ifdef TARVOS_BENCH_X11
// Waits up to ms for the X connection to have something to read.
inline void awaitDisplay(Display *display, int ms) {
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, ms);
}

// Drops every event the display has sent up to now, after a round trip, so what is read next happened
// later.
inline void dropEvents(Display *display) {
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// The next top-level window mapped within ms (the display opened by openWatchingDisplay), or 0; every
// other event up to it is dropped.
inline Window awaitMappedWindow(Display *display, int ms) {
    const auto begun = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(ms)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display) &&
                !event.xmap.override_redirect)
                return event.xmap.window;
        }
        awaitDisplay(display, 5);
    }
    return 0;
}

// Starts typing key into window as the player would (xdotool, through XTEST), without waiting for it, so
// that a watcher can read the display meanwhile; the pid of xdotool, or -1.
inline pid_t startTyping(Window window, const char *key) {
    const std::string id = std::to_string(window);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("xdotool", "xdotool", "windowfocus", "--sync", id.c_str(), "key", key,
               static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// What came of the typing startTyping started: none while it goes on (waited for when block), else
// whether the key was typed.
inline std::optional<bool> typingOutcome(pid_t typing, bool block) {
    if (typing <= 0) return false;
    int status = 0;
    const pid_t ended = waitpid(typing, &status, block ? 0 : WNOHANG);
    if (ended == 0) return std::nullopt;
    return ended == typing && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Types key into window as the player would; false when that failed.
inline bool typeKey(Window window, const char *key) {
    return *typingOutcome(startTyping(window, key), true);
}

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
