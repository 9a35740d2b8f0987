// What the player waits for when the game saves its profiles, measured from outside the game: each run
// starts the game as a fresh process on a copy of a settings file, waits until it has shown its window
// and rests, and then times one of
//  close    the window asked to close (WM_DELETE_WINDOW, as a close box does) until the window is gone
//           from the display (unmapped) and until the process has ended;
//  options  the Options command opened with a click (XTEST), and in the dialog a click on its O.K.
//           button until the dialog is gone from the display (unmapped) and until the main window
//           has drawn again (its first change after that, seen through the DAMAGE extension).
// The runs' figures are printed as min / median / max.
//
// Usage: tarvos-store-watch [-n RUNS] [--profiles FILE] close|options GAME
// FILE (e.g. written by tarvos-store-open make profiles DIR) is copied to a fresh settings folder
// before each run; without it the game starts on an empty folder.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/usage.h"
#include "common/watching.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr const char *kTool = "tarvos-store-watch";
// The game's client area below its menu bar, in pixels.
constexpr int kSurfaceHeight = 557;

constexpr char kUsage[] =
    "usage: tarvos-store-watch [-n RUNS] [--profiles FILE] close|options GAME\n"
    "  close    times the close box's request until the window is unmapped and the\n"
    "           process has ended\n"
    "  options  times a click on O.K. in the Options dialog until the dialog is unmapped\n"
    "           and the main window has drawn again\n"
    "  -n RUNS          runs, each a fresh process (default 10)\n"
    "  --profiles FILE  settings file copied to a fresh folder before each run\n"
    "Runs under X (DISPLAY) at 96 dots per inch; prints min / median / max in ms.\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "%s: %s\n%s", kTool, why, kUsage);
    std::exit(2);
}

// Waits until the process has used no processor time for quietMs (the window drawn, pictures loaded),
// at most timeoutMs; false when it ended meanwhile.
bool awaitRest(pid_t pid, int quietMs, int timeoutMs) {
    const auto begun = Clock::now();
    double last = -1;
    auto lastBusy = Clock::now();
    while (msSince(begun) < timeoutMs) {
        const auto usage = tarvos::bench::processUsage(pid);
        if (!usage) return false;
        if (usage->cpuSeconds != last) {
            last = usage->cpuSeconds;
            lastBusy = Clock::now();
        } else if (msSince(lastBusy) >= quietMs) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The middle of the n-th command (from 1) of the menu bar: runs of pixels that differ from the bar's
// ground, apart by more than 6 pixels.
std::optional<std::pair<int, int>> menuCommand(Display *display, Window window, int width, int menuBar,
                                               int n) {
    XImage *image = XGetImage(display, window, 0, 0, width, menuBar, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const auto gray = [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return (((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5) / 32;
    };
    const long ground = long(gray(width - 3, 2));
    const auto ink = [&](int x) {
        for (int y = 2; y < menuBar - 2; ++y)
            if (std::labs(long(gray(x, y)) - ground) > 80) return true;
        return false;
    };
    std::optional<std::pair<int, int>> found;
    int seen = 0, start = -1, gap = 0;
    for (int x = 0; x < width && !found; ++x) {
        if (ink(x)) {
            if (start < 0) start = x;
            gap = 0;
        } else if (start >= 0 && ++gap > 6) {
            if (++seen == n) found = std::make_pair((start + x - gap) / 2, menuBar / 2);
            start = -1;
        }
    }
    XDestroyImage(image);
    return found;
}

// A click of the left button at a place in a window, as the player's mouse makes it (XTEST); the moment
// the release (on which a button acts) has reached the server.
Clock::time_point click(Display *display, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return Clock::now();
}

void sendClose(Display *display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

struct Figures {
    std::vector<double> unmapped, done; // done: process gone (close) or main window drawn (options)
};

class Watcher {
public:
    explicit Watcher(std::string game) : game_(std::move(game)) {
        display_ = tarvos::bench::openWatchingDisplay(kTool, damageEvent_);
    }
    ~Watcher() { XCloseDisplay(display_); }

    // One run; false (with a word on stderr) when the game did not do what was expected.
    bool once(bool options, const std::string &profiles, Figures &figures) {
        char folder[] = "/tmp/tarvos-store-watch.XXXXXX";
        if (!mkdtemp(folder)) return false;
        const std::string home = folder;
        if (!profiles.empty())
            std::filesystem::copy_file(profiles, home + "/tarvos.ini",
                                       std::filesystem::copy_options::overwrite_existing);
        drain();
        const pid_t pid = tarvos::bench::startGame(game_, home, "1", false);
        const bool ok = pid > 0 && (options ? timeOptions(pid, figures) : timeClose(pid, figures));
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) tarvos::bench::endProcess(pid);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return ok;
    }

private:
    void drain() { tarvos::bench::dropEvents(display_); }

    // The game's main window, shown and at rest; 0 when none came.
    Window mainWindow(pid_t pid) {
        const Window window = tarvos::bench::awaitMappedWindow(display_, 30000);
        if (!window) {
            std::fprintf(stderr, "%s: the game showed no window\n", kTool);
            return 0;
        }
        awaitRest(pid, 500, 20000);
        return window;
    }

    bool timeClose(pid_t pid, Figures &figures) {
        const Window window = mainWindow(pid);
        if (!window) return false;
        drain();
        const auto asked = Clock::now();
        sendClose(display_, window);
        std::optional<double> unmapped;
        while (msSince(asked) < 30000) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (!unmapped && ((event.type == UnmapNotify && event.xunmap.window == window) ||
                                  (event.type == DestroyNotify && event.xdestroywindow.window == window)))
                    unmapped = msSince(asked);
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                const double gone = msSince(asked);
                figures.unmapped.push_back(unmapped.value_or(gone));
                figures.done.push_back(gone);
                return true;
            }
            tarvos::bench::awaitDisplay(display_, 1);
        }
        std::fprintf(stderr, "%s: the game did not end within 30 s\n", kTool);
        return false;
    }

    bool timeOptions(pid_t pid, Figures &figures) {
        const Window window = mainWindow(pid);
        if (!window) return false;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes)) return false;
        const int menuBar = attributes.height - kSurfaceHeight;
        const auto command = menuCommand(display_, window, attributes.width, menuBar, 4);
        if (menuBar <= 4 || !command) {
            std::fprintf(stderr, "%s: no Options command on the menu bar\n", kTool);
            return false;
        }
        drain();
        click(display_, window, command->first, command->second);
        const Window dialog = tarvos::bench::awaitMappedWindow(display_, 10000);
        if (!dialog) {
            std::fprintf(stderr, "%s: the Options command showed no dialog\n", kTool);
            return false;
        }
        awaitRest(pid, 500, 20000);
        const Damage damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
        drain();
        XDamageSubtract(display_, damage, None, None);
        drain();
        // O.K. Close and save changes: 180, 4280 twips in the frame at 0, 120; 4335 x 430 twips.
        const auto clicked = click(display_, dialog, (180 + 4335 / 2) / 15, (120 + 4280 + 430 / 2) / 15);
        std::optional<double> unmapped;
        bool ok = false;
        while (msSince(clicked) < 10000 && !ok) {
            while (XPending(display_) && !ok) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == UnmapNotify && event.xunmap.window == dialog && !unmapped) {
                    unmapped = msSince(clicked);
                } else if (event.type == damageEvent_ + XDamageNotify) {
                    XDamageSubtract(display_, damage, None, None);
                    // Only a change after the dialog has gone is the main window's repaint.
                    if (unmapped) {
                        figures.unmapped.push_back(*unmapped);
                        figures.done.push_back(msSince(clicked));
                        ok = true;
                    }
                }
            }
            if (!ok) tarvos::bench::awaitDisplay(display_, 1);
        }
        XDamageDestroy(display_, damage);
        if (!ok) std::fprintf(stderr, "%s: the main window did not draw again after O.K.\n", kTool);
        return ok;
    }

    std::string game_;
    Display *display_ = nullptr;
    int damageEvent_ = 0;
};

void print(const char *what, const std::vector<double> &values) {
    const auto s = tarvos::bench::spread(values);
    std::printf("%-34s %8.1f %8.1f %8.1f   (%d runs)\n", what, s.min, s.median, s.max, s.count);
}

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    int runs = 10;
    std::string profiles, mode, game;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-n" || a == "--profiles") {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            if (a == "-n")
                runs = std::atoi(argv[++i]);
            else
                profiles = argv[++i];
        } else if (mode.empty()) {
            mode = a;
        } else if (game.empty()) {
            game = a;
        } else {
            usage(("unexpected argument " + a).c_str());
        }
    }
    if (mode != "close" && mode != "options") usage("name close or options");
    if (game.empty()) usage("name the game");
    if (runs < 1) usage("bad number of runs");
    if (!profiles.empty() && !std::filesystem::is_regular_file(profiles))
        usage(("no such file " + profiles).c_str());
    const bool options = mode == "options";
    Watcher watcher(game);
    Figures figures;
    int failed = 0;
    for (int run = 0; run < runs; ++run)
        if (!watcher.once(options, profiles, figures)) ++failed;
    std::printf("%s %s%s%s, ms:                    min   median      max\n", kTool, mode.c_str(),
                profiles.empty() ? "" : " on ", profiles.c_str());
    print(options ? "O.K. to dialog unmapped" : "close to window unmapped", figures.unmapped);
    print(options ? "O.K. to main window drawn" : "close to process gone", figures.done);
    if (failed) std::printf("%d run(s) failed\n", failed);
    return failed == runs ? 1 : 0;
}
