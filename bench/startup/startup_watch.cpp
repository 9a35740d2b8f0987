// How long the player waits for a program's window, measured from outside the program: each run starts
// the program as a fresh process and watches the X display as another client would, for
//  - mapped: the program's top-level window is mapped (its MapNotify on the root window),
//  - painted: the window's content is drawn (after a change seen through the DAMAGE extension, the window
//    no longer shows one colour throughout),
//  - settled (with --settle): the process has used no processor time for half a second (counted to the
//    nanosecond, so a thread that gets only a sliver of a busy processor still counts), e.g. pictures
//    decoded in the background and laid out,
//  - last drawn (with --settle): the last drawing into the window (DAMAGE) before it settled, e.g. the last
//    of the player's pictures shown,
// all from the moment before exec. The process is then asked to end (SIGTERM, as a logout or kill does)
// and its peak memory (maximum resident set) is taken from the kernel when it is reaped.
//
// Usage: tarvos-startup-bench [-n RUNS] [--warmup N] [--settle] [--sound-on] [--timeout SECONDS]
//            NAME=COMMAND [NAME=COMMAND ...]
// COMMAND is split at blanks. The commands run in turn (A B A B ...), so a drift of the machine's speed
// touches all alike; the figures of each are printed as min / median / max, and every command's medians
// as a ratio to the first command's. Each command gets a settings folder of its own (XDG_CONFIG_HOME,
// HOME) that lives for the whole call, so from the second run on it starts on a stored profile. With
// --sound-on that folder holds, from the first run on, a profile of the game with sound on, so the game
// plays its start sound on the sound server of the environment (PULSE_SERVER).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/usage.h"
#include "common/watching.h"

namespace {

using tarvos::bench::Spread;
using tarvos::bench::spread;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::string home; // settings folder of this command
};

struct Run {
    std::optional<double> mapped, painted, settled, lastDrawn;
    std::optional<double> cpuAtPainted; // processor time the process had used when it was painted, ms
    long peakKb = 0;
    int status = 0;
};

struct Options {
    int runs = 10;
    int warmup = 1;
    bool settle = false;
    bool soundOn = false;
    double timeoutS = 30;
    std::vector<Command> commands;
};

constexpr char kUsage[] =
    "usage: tarvos-startup-bench [-n RUNS] [--warmup N] [--settle] [--sound-on] [--timeout SECONDS]\n"
    "                            NAME=COMMAND [NAME=COMMAND ...]\n"
    "Starts each COMMAND as a fresh process, RUNS (10) times after N (1) warm-up starts, and times from\n"
    "outside, on the X display, its window mapped and painted, with its peak memory; --settle also\n"
    "times the process settling and the last drawing into its window before that. Each start waits\n"
    "at most SECONDS (30); --sound-on starts the game with sound on. The first COMMAND is the\n"
    "yardstick of the others.\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "tarvos-startup-bench: %s\n%s", why, kUsage);
    std::exit(2);
}

Options parse(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "-n") {
            o.runs = std::atoi(value().c_str());
        } else if (a == "--warmup") {
            o.warmup = std::atoi(value().c_str());
        } else if (a == "--settle") {
            o.settle = true;
        } else if (a == "--sound-on") {
            o.soundOn = true;
        } else if (a == "--timeout") {
            o.timeoutS = std::atof(value().c_str());
        } else if (const auto eq = a.find('='); eq != std::string::npos && eq > 0) {
            Command c;
            c.name = a.substr(0, eq);
            std::istringstream words(a.substr(eq + 1));
            for (std::string w; words >> w;)
                c.argv.push_back(w);
            if (c.argv.empty()) usage(("empty command for " + c.name).c_str());
            o.commands.push_back(std::move(c));
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    if (o.commands.empty()) usage("no command given");
    if (o.runs < 1 || o.warmup < 0 || o.timeoutS <= 0) usage("bad number");
    return o;
}

// Processor time the process has used so far, in clock ticks; nullopt once it is gone.
std::optional<long long> cpuTicks(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE *f = std::fopen(path, "r");
    if (!f) return std::nullopt;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // Fields after the command name, which ends at the last ')': state is field 3, utime 14, stime 15.
    const char *p = std::strrchr(buffer, ')');
    if (!p) return std::nullopt;
    long long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &utime, &stime) != 2)
        return std::nullopt;
    return utime + stime;
}

// True when the window shows more than one colour.
bool showsContent(Display *display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < image->height && !varied; y += 2)
        for (int x = 0; x < image->width; x += 2)
            if (XGetPixel(image, x, y) != first) {
                varied = true;
                break;
            }
    XDestroyImage(image);
    return varied;
}

class Watcher {
public:
    Watcher() { display_ = tarvos::bench::openWatchingDisplay("tarvos-startup-bench", damageEvent_); }
    ~Watcher() { XCloseDisplay(display_); }

    Run once(const Command &command, bool settle, double timeoutS) {
        tarvos::bench::dropEvents(display_);
        Run run;
        std::vector<char *> argv;
        for (const auto &w : command.argv)
            argv.push_back(const_cast<char *>(w.c_str()));
        argv.push_back(nullptr);
        const Clock::time_point start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", command.home.c_str(), 1);
            setenv("HOME", command.home.c_str(), 1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0) {
            std::perror("fork");
            std::exit(1);
        }
        std::set<Window> created;
        std::vector<Damage> damages;
        Window mapped = 0;
        std::optional<double> lastDrawn; // the last damage of the mapped window seen
        double lastCpu = -1;
        Clock::time_point lastBusy = Clock::now();
        const int fd = ConnectionNumber(display_);
        bool gone = false;
        rusage usage{};
        while (msSince(start) < timeoutS * 1000 && !gone) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_)) {
                    // Watched from its creation, before anything can be drawn into it.
                    const Window w = event.xcreatewindow.window;
                    created.insert(w);
                    damages.push_back(XDamageCreate(display_, w, XDamageReportNonEmpty));
                } else if (event.type == MapNotify && !mapped && created.count(event.xmap.window) &&
                           !event.xmap.override_redirect) {
                    mapped = event.xmap.window;
                    run.mapped = msSince(start);
                    // Content drawn before this event was seen counts as soon as we can see it.
                    if (showsContent(display_, mapped)) run.painted = lastDrawn = msSince(start);
                } else if (event.type == damageEvent_ + XDamageNotify) {
                    const auto *notify = reinterpret_cast<XDamageNotifyEvent *>(&event);
                    XDamageSubtract(display_, notify->damage, None, None);
                    if (mapped && notify->drawable == mapped) {
                        if (run.painted)
                            lastDrawn = msSince(start);
                        else if (showsContent(display_, mapped))
                            run.painted = lastDrawn = msSince(start);
                    }
                }
            }
            if (run.painted && !run.cpuAtPainted) {
                if (const auto ticks = cpuTicks(pid))
                    run.cpuAtPainted = *ticks * 1000.0 / sysconf(_SC_CLK_TCK);
            }
            if (run.painted) {
                if (!settle) break;
                const auto usage = tarvos::bench::processUsage(pid);
                if (!usage) break;
                if (usage->cpuSeconds != lastCpu) {
                    lastCpu = usage->cpuSeconds;
                    lastBusy = Clock::now();
                } else if (std::chrono::duration<double, std::milli>(Clock::now() - lastBusy).count() > 500) {
                    run.settled = std::chrono::duration<double, std::milli>(lastBusy - start).count();
                    run.lastDrawn = lastDrawn;
                    break;
                }
            }
            int status = 0;
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                gone = true;
                run.status = status;
                break;
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, run.painted ? 20 : 1);
        }
        for (Damage d : damages)
            XDamageDestroy(display_, d);
        XSync(display_, False);
        if (!gone) run.status = tarvos::bench::endProcess(pid, &usage);
        run.peakKb = usage.ru_maxrss;
        return run;
    }

private:
    Display *display_ = nullptr;
    int damageEvent_ = 0;
};

std::string cell(const Spread &s, int runs, int decimals) {
    if (s.count == 0) return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, s.min, decimals, s.median, decimals,
                  s.max);
    std::string out = text;
    if (s.count < runs) out += " (" + std::to_string(s.count) + " of " + std::to_string(runs) + ")";
    return out;
}

} // namespace

int main(int argc, char **argv) {
    Options options = parse(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    for (auto &c : options.commands) {
        char folder[] = "/tmp/tarvos-startup-bench.XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("mkdtemp");
            return 1;
        }
        c.home = folder;
        if (options.soundOn) {
            std::FILE *ini = std::fopen((c.home + "/tarvos.ini").c_str(), "w");
            if (!ini) {
                std::perror("tarvos.ini");
                return 1;
            }
            std::fputs("[player1]\nsoundonoff=-1\n", ini);
            std::fclose(ini);
        }
    }
    Watcher watcher;
    std::vector<std::vector<Run>> runs(options.commands.size());
    for (int i = 0; i < options.warmup + options.runs; ++i)
        for (size_t c = 0; c < options.commands.size(); ++c) {
            Run r = watcher.once(options.commands[c], options.settle, options.timeoutS);
            if (i >= options.warmup) runs[c].push_back(r);
        }

    std::printf("%d runs of each after %d warm-up, from exec; min / median / max\n", options.runs,
                options.warmup);
    std::vector<Spread> mapped, painted, cpu, settled, drawn, peak;
    for (size_t c = 0; c < options.commands.size(); ++c) {
        std::vector<double> m, p, u, s, d, k;
        for (const Run &r : runs[c]) {
            if (r.mapped) m.push_back(*r.mapped);
            if (r.painted) p.push_back(*r.painted);
            if (r.cpuAtPainted) u.push_back(*r.cpuAtPainted);
            if (r.settled) s.push_back(*r.settled);
            if (r.lastDrawn) d.push_back(*r.lastDrawn);
            if (r.peakKb > 0) k.push_back(r.peakKb / 1024.0);
        }
        mapped.push_back(spread(m));
        painted.push_back(spread(p));
        cpu.push_back(spread(u));
        settled.push_back(spread(s));
        drawn.push_back(spread(d));
        peak.push_back(spread(k));
    }
    for (size_t c = 0; c < options.commands.size(); ++c) {
        std::printf("\n%s: %s\n", options.commands[c].name.c_str(), options.commands[c].argv[0].c_str());
        std::printf("  mapped ms   %s\n", cell(mapped[c], options.runs, 1).c_str());
        std::printf("  painted ms  %s\n", cell(painted[c], options.runs, 1).c_str());
        std::printf("  processor ms until painted  %s\n", cell(cpu[c], options.runs, 0).c_str());
        if (options.settle) {
            std::printf("  settled ms  %s\n", cell(settled[c], options.runs, 0).c_str());
            std::printf("  last drawn ms  %s\n", cell(drawn[c], options.runs, 0).c_str());
        }
        std::printf("  peak MB     %s\n", cell(peak[c], options.runs, 1).c_str());
        if (c > 0) {
            const auto ratio = [](const Spread &a, const Spread &b) {
                return a.count && b.count && b.median > 0 ? a.median / b.median : 0.0;
            };
            std::printf("  median against %s: mapped %.2f, painted %.2f", options.commands[0].name.c_str(),
                        ratio(mapped[c], mapped[0]), ratio(painted[c], painted[0]));
            if (options.settle)
                std::printf(", settled %.2f, last drawn %.2f", ratio(settled[c], settled[0]),
                            ratio(drawn[c], drawn[0]));
            std::printf(", peak memory %.2f\n", ratio(peak[c], peak[0]));
        }
    }
    for (const auto &c : options.commands)
        std::filesystem::remove_all(c.home);
    return 0;
}
