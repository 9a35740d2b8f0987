// The reel-stop animation as the player sees it, measured from outside the game: the game runs as a
// fresh process at one reel speed after another, games are started with a real space key (xdotool,
// through XTEST), and the display is watched as another client would watch it, through the DAMAGE
// extension. Each drawn frame of the reels changes whole reel windows (the strips move), so a frame is
// seen as a burst of damage, reel-window wide, of at least the area of most of one reel window; the
// animation is the run of such frames with no gap longer than kGapMs. Its span, from the first frame on
// screen to the last, is set beside the pauses between them ((frames - 1) x frame pause): the ratio is what
// drawing adds on top.
//
// Usage: tarvos-spin-watch [-n GAMES] [--speeds 1,2,4,8,10] GAME
// Run under X at 96 dots per inch with xdotool on PATH, e.g.
//   xvfb-run -a -s "-dpi 96 -screen 0 1280x1024x24" build/bin/tarvos-spin-watch build/bin/tarvos
// Each speed gets a settings folder of its own with a stored profile (sound off, that reel speed, ample
// credits) and the fixed seed TARVOS_SEED=1, so every run plays the same games.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/usage.h"
#include "common/watching.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Damage closer together than this belongs to one frame; a longer gap than kGapMs ends the animation
// (the longest frame pause is 15 ms; the win display that follows ticks every 100 ms).
constexpr double kBurstMs = 0.5;
constexpr double kGapMs = 60.0;
// A reel window at 96 dpi is 125 x 375 pixels; the line flash and the highlight boxes of single cells
// change less than this at a time.
constexpr int kMinWidth = 100;
constexpr long kMinArea = 125L * 300;

struct Row {
    int speed, frames, pausems; // frames with a pause, and that pause in ms
};
constexpr Row kRows[] = {{1, 167, 2}, {2, 181, 4}, {4, 211, 7}, {8, 269, 12}, {10, 229, 15}};

constexpr char kUsage[] =
    "usage: tarvos-spin-watch [-n GAMES] [--speeds 1,2,4,8,10] GAME\n"
    "Types a space into GAME on the X display and times the frames of the reel-stop animation it sees\n"
    "drawn (DAMAGE): GAMES (10) games at each of the reel speeds given (all five).\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "tarvos-spin-watch: %s\n%s", why, kUsage);
    std::exit(2);
}

// The game this tool started and the settings folder it made for it, ended and removed on every way out:
// the end, giving up or an error (std::exit, through atexit), and a signal that ends the tool (SIGINT,
// SIGTERM, SIGHUP), whose handler does the same with calls that are safe there and then ends the tool
// by that signal.
struct Leftovers {
    volatile sig_atomic_t game = 0;
    volatile sig_atomic_t haveFolder = 0;
    char folder[sizeof "/tmp/tarvos-spin-watch.XXXXXX"] = "";
};
Leftovers leftovers;

// Makes the folder for the next game; false when it cannot be made.
bool makeFolder() {
    std::strcpy(leftovers.folder, "/tmp/tarvos-spin-watch.XXXXXX");
    if (!mkdtemp(leftovers.folder)) return false;
    leftovers.haveFolder = 1;
    return true;
}

// Ends the game (as endProcess does: asked, then killed after 5 s) and reaps it.
void endGame() {
    if (const pid_t game = leftovers.game; game > 0) {
        tarvos::bench::endProcess(game);
        leftovers.game = 0;
    }
}

// Removes the folder; a signal in the middle has the handler remove the rest.
void removeFolder() {
    if (!leftovers.haveFolder) return;
    std::error_code ignored;
    std::filesystem::remove_all(leftovers.folder, ignored);
    leftovers.haveFolder = 0;
}

void endOnSignal(int signal) {
    endGame();
    if (leftovers.haveFolder) {
        // No allocation here: the folder goes with rm, started by the calls a handler may make.
        leftovers.haveFolder = 0;
        char rm[] = "rm", force[] = "-rf", end[] = "--";
        char *const argv[] = {rm, force, end, leftovers.folder, nullptr};
        const pid_t child = _Fork();
        if (child == 0) {
            execve("/bin/rm", argv, environ);
            _exit(127);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

struct Animation {
    int frames = 0;
    double spanMs = 0;
};

class Watcher {
public:
    Watcher() { display_ = tarvos::bench::openWatchingDisplay("tarvos-spin-watch", damageEvent_); }
    ~Watcher() { XCloseDisplay(display_); }

    // Starts the game and returns its top-level window once mapped, or 0.
    Window start(const std::string &game, const std::string &home) {
        pid_ = tarvos::bench::startGame(game, home, "1", false);
        leftovers.game = pid_;
        window_ = tarvos::bench::awaitMappedWindow(display_, 30000);
        if (window_) {
            damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
            XSync(display_, False);
        }
        return window_;
    }

    void stop() {
        if (damage_) XDamageDestroy(display_, damage_);
        damage_ = 0;
        XSync(display_, False);
        endGame();
    }

    // Lets the display settle for ms, dropping what it reports.
    void idle(double ms) {
        const Clock::time_point begun = Clock::now();
        while (msBetween(begun, Clock::now()) < ms) {
            drainDamage(nullptr);
            wait(5);
        }
    }

    // One game: a space typed into the window, then the frames of its animation.
    Animation play(double limitMs) {
        drainDamage(nullptr);
        burstArea_ = 0;
        // The display is read while xdotool types: the game may draw its first frames before xdotool has
        // ended, and damage read only then would all be timed at once, as one frame.
        const pid_t typing = tarvos::bench::startTyping(window_, "space");
        std::optional<bool> typed;
        std::vector<Clock::time_point> frames;
        const Clock::time_point begun = Clock::now();
        while (msBetween(begun, Clock::now()) < limitMs) {
            drainDamage(&frames);
            if (!typed) typed = tarvos::bench::typingOutcome(typing, false);
            if (typed && (!*typed || (!frames.empty() && msBetween(frames.back(), Clock::now()) > kGapMs)))
                break;
            wait(1);
        }
        if (!typed) typed = tarvos::bench::typingOutcome(typing, true);
        if (!*typed) usage("xdotool could not type into the game window");
        Animation a;
        a.frames = static_cast<int>(frames.size());
        if (a.frames > 1) a.spanMs = msBetween(frames.front(), frames.back());
        return a;
    }

private:
    void wait(int ms) { tarvos::bench::awaitDisplay(display_, ms); }

    // Reads the reported damage into bursts; a burst of reel-window wide damage of kMinArea or more is
    // a frame, timed at its first damage.
    void drainDamage(std::vector<Clock::time_point> *frames) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify) continue;
            const auto *notify = reinterpret_cast<XDamageNotifyEvent *>(&event);
            const Clock::time_point now = Clock::now();
            if (!frames || notify->area.width < kMinWidth) continue;
            if (burstArea_ == 0 || msBetween(lastDamage_, now) > kBurstMs) {
                burstStart_ = now;
                burstArea_ = 0;
                counted_ = false;
            }
            lastDamage_ = now;
            burstArea_ += static_cast<long>(notify->area.width) * notify->area.height;
            if (!counted_ && burstArea_ >= kMinArea) {
                frames->push_back(burstStart_);
                counted_ = true;
            }
        }
    }

    Display *display_ = nullptr;
    int damageEvent_ = 0;
    pid_t pid_ = 0;
    Window window_ = 0;
    Damage damage_ = 0;
    Clock::time_point burstStart_, lastDamage_;
    long burstArea_ = 0;
    bool counted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    int games = 10;
    std::vector<int> speeds{1, 2, 4, 8, 10};
    std::string game;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-n" && i + 1 < argc) {
            games = std::atoi(argv[++i]);
        } else if (a == "--speeds" && i + 1 < argc) {
            speeds.clear();
            std::istringstream list(argv[++i]);
            for (std::string s; std::getline(list, s, ',');)
                speeds.push_back(std::atoi(s.c_str()));
        } else if (game.empty() && a[0] != '-') {
            game = a;
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    if (game.empty() || games < 1) usage("no game given");
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit([] {
        endGame();
        removeFolder();
    });
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, endOnSignal);

    Watcher watcher;
    std::printf("reel-stop animation seen from outside, %d games per speed, game %s\n", games, game.c_str());
    std::printf("%-6s %7s %12s %14s %28s %8s\n", "speed", "frames", "frames seen", "pauses between",
                "span ms min / median / max", "ratio");
    for (int speed : speeds) {
        const Row *row = nullptr;
        for (const Row &r : kRows)
            if (r.speed == speed) row = &r;
        if (!row) usage("--speeds takes 1, 2, 4, 8 and 10");
        if (!makeFolder()) usage("no temporary folder");
        const char *folder = leftovers.folder;
        tarvos::bench::writeBenchProfile(folder, speed, false);
        if (!watcher.start(game, folder)) usage("the game showed no window");
        watcher.idle(1500); // the first paint and the start-up
        const double pausesBetween = (row->frames - 1) * row->pausems;
        const double limit = 3 * row->frames * row->pausems + 3000;
        std::vector<double> spans;
        std::vector<int> seen;
        // A press that lands while a free game of a series is already turning sees only part of an
        // animation; such a run is not counted, and another game is played in its place.
        for (int g = 0, tries = 0; g <= games && tries < 3 * games + 3; ++tries) {
            const Animation a = watcher.play(limit);
            watcher.idle(1500); // the win display and the end of the game
            if (a.frames < row->frames * 9 / 10) continue;
            if (g++ == 0) continue; // warm-up
            spans.push_back(a.spanMs);
            seen.push_back(a.frames);
        }
        if (spans.empty()) usage("no whole animation was seen");
        watcher.stop();
        removeFolder();
        std::sort(seen.begin(), seen.end());
        const tarvos::bench::Spread s = tarvos::bench::spread(spans);
        std::printf("%-6d %7d %12d %14.0f %10.1f %8.1f %8.1f %8.2f\n", speed, row->frames,
                    seen[seen.size() / 2], pausesBetween, s.min, s.median, s.max, s.median / pausesBetween);
    }
    return 0;
}
