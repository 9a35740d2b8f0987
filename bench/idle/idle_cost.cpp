// What the game costs while nothing happens, measured from outside: the game runs as a fresh process
// under X on a PulseAudio server of this tool's own (a null sink, nothing else connected), once with
// sound on and once with sound off, in turn. After its window is mapped and the start sound has played
// out, the tool takes the processor time and the context switches of all the game's threads, and the
// processor time of the server, over the idle window, from /proc. The server's cost with sound on less
// its cost with sound off is what the game's sound costs it.
//
// Usage: tarvos-idle-cost [-n RUNS] [--idle SECONDS] [--settle SECONDS] GAME
// Run under X at 96 dots per inch with pulseaudio on PATH, e.g.
//   xvfb-run -a -s "-dpi 96 -screen 0 1280x1024x24" build/bin/tarvos-idle-cost build/bin/tarvos
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/usage.h"
#include "common/watching.h"

namespace {

using tarvos::bench::spread;
using Clock = std::chrono::steady_clock;

constexpr char kUsage[] =
    "usage: tarvos-idle-cost [-n RUNS] [--idle SECONDS] [--settle SECONDS] [--suspend-idle] GAME\n"
    "Starts GAME on the X display beside a PulseAudio server of its own, with sound on and off, waits\n"
    "--settle SECONDS (3) after its window maps, then measures from outside for --idle SECONDS (20)\n"
    "the processor time and context switches of the game and of the server; RUNS (3) of each.\n"
    "--suspend-idle: the server suspends idle sinks, as a desktop's does.\n";

[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "tarvos-idle-cost: %s\n%s", why, kUsage);
    std::exit(2);
}

// A PulseAudio daemon with one null sink, reached through a socket in a folder of its own; with
// suspendIdle it also suspends a sink that no stream plays on, as a desktop's server does.
class SoundServer {
public:
    explicit SoundServer(bool suspendIdle) {
        char folder[] = "/tmp/tarvos-idle-cost.XXXXXX";
        if (!mkdtemp(folder)) usage("cannot make a folder for the sound server");
        dir_ = folder;
        address_ = "unix:" + dir_ + "/native";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("PULSE_RUNTIME_PATH", dir_.c_str(), 1);
            setenv("PULSE_STATE_PATH", dir_.c_str(), 1);
            setenv("PULSE_CONFIG_PATH", dir_.c_str(), 1);
            setenv("HOME", dir_.c_str(), 1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string socket =
                "--load=module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1";
            execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
                   "--disallow-exit", "--use-pid-file=false", "-n", socket.c_str(),
                   "--load=module-null-sink sink_name=tarvos_null rate=44100 channels=1",
                   suspendIdle ? "--load=module-suspend-on-idle timeout=1" : static_cast<char *>(nullptr),
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        const std::string probe = "pactl -s " + address_ + " info >/dev/null 2>&1";
        for (int i = 0; i < 100; ++i) {
            if (std::system(probe.c_str()) == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        usage("the sound server did not start (is pulseaudio installed?)");
    }
    ~SoundServer() {
        tarvos::bench::endProcess(pid_);
        std::filesystem::remove_all(dir_);
    }
    pid_t pid() const { return pid_; }
    const std::string &address() const { return address_; }

private:
    std::string dir_, address_;
    pid_t pid_ = -1;
};

struct Sample {
    double gamePercent = 0, switchesPerS = 0, serverPercent = 0;
};

class Runner {
public:
    explicit Runner(const SoundServer &server) : server_(server) {
        // Every game started reaches this server.
        setenv("PULSE_SERVER", server.address().c_str(), 1);
        display_ = XOpenDisplay(nullptr);
        if (!display_) usage("cannot open the X display (is DISPLAY set?)");
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~Runner() { XCloseDisplay(display_); }

    std::optional<Sample> once(const std::string &game, bool sound, double settleS, double idleS) {
        char folder[] = "/tmp/tarvos-idle-game.XXXXXX";
        if (!mkdtemp(folder)) usage("cannot make a settings folder");
        const std::string home = folder;
        // Sound on or off in the profile; either way the game reaches this tool's server, whose cost
        // of a connected game is what is measured.
        tarvos::bench::writeBenchProfile(home, 1, sound);
        tarvos::bench::dropEvents(display_);
        const pid_t pid = tarvos::bench::startGame(game, home, "1", true);
        std::optional<Sample> sample;
        if (tarvos::bench::awaitMappedWindow(display_, 30000)) {
            // The start sound (0.6 s) has played out and whatever the start left to do is done.
            std::this_thread::sleep_for(std::chrono::duration<double>(settleS));
            const auto game0 = tarvos::bench::processUsage(pid);
            const auto server0 = tarvos::bench::processUsage(server_.pid());
            const Clock::time_point begun = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleS));
            const auto game1 = tarvos::bench::processUsage(pid);
            const auto server1 = tarvos::bench::processUsage(server_.pid());
            const double s = std::chrono::duration<double>(Clock::now() - begun).count();
            if (game0 && game1 && server0 && server1)
                sample = Sample{100 * (game1->cpuSeconds - game0->cpuSeconds) / s,
                                (game1->switches - game0->switches) / s,
                                100 * (server1->cpuSeconds - server0->cpuSeconds) / s};
        }
        tarvos::bench::endProcess(pid);
        std::filesystem::remove_all(home);
        return sample;
    }

private:
    const SoundServer &server_;
    Display *display_ = nullptr;
};

std::string cell(std::vector<double> values, int decimals) {
    const auto s = spread(std::move(values));
    if (s.count == 0) return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, s.min, decimals, s.median, decimals,
                  s.max);
    return text;
}

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    int runs = 3;
    double idleS = 20, settleS = 3;
    std::string game;
    bool suspendIdle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> double {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return std::atof(argv[++i]);
        };
        if (a == "-n")
            runs = int(value());
        else if (a == "--idle")
            idleS = value();
        else if (a == "--settle")
            settleS = value();
        else if (a == "--suspend-idle")
            suspendIdle = true;
        else if (game.empty() && a[0] != '-')
            game = a;
        else
            usage(("unknown argument " + a).c_str());
    }
    if (game.empty()) usage("no game given");
    if (runs < 1 || idleS <= 0 || settleS < 0) usage("bad number");
    std::signal(SIGPIPE, SIG_IGN);

    SoundServer server(suspendIdle);
    Runner runner(server);
    std::vector<Sample> on, off;
    for (int i = 0; i < runs; ++i)
        for (const bool sound : {true, false}) {
            const auto sample = runner.once(game, sound, settleS, idleS);
            if (!sample) {
                std::fprintf(stderr, "tarvos-idle-cost: run %d with sound %s showed no window\n", i + 1,
                             sound ? "on" : "off");
                continue;
            }
            (sound ? on : off).push_back(*sample);
        }

    std::printf(
        "%s: %d runs each, %.0f s idle after %.0f s from the window's mapping%s; min / median / max\n",
        game.c_str(), runs, idleS, settleS, suspendIdle ? ", idle sinks suspended" : "");
    const auto column = [](const std::vector<Sample> &samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(s.*field);
        return values;
    };
    for (const bool sound : {true, false}) {
        const auto &samples = sound ? on : off;
        std::printf("\nsound %s\n", sound ? "on" : "off");
        std::printf("  game, %% of a core         %s\n",
                    cell(column(samples, &Sample::gamePercent), 2).c_str());
        std::printf("  game, context switches/s  %s\n",
                    cell(column(samples, &Sample::switchesPerS), 1).c_str());
        std::printf("  server, %% of a core       %s\n",
                    cell(column(samples, &Sample::serverPercent), 2).c_str());
    }
    const auto median = [&](const std::vector<Sample> &samples) {
        return spread(column(samples, &Sample::serverPercent)).median;
    };
    if (!on.empty() && !off.empty())
        std::printf("\nserver's extra cost of the game's sound (median on - median off): %.2f %% of a core\n",
                    median(on) - median(off));
    return 0;
}
