/*
 * Command-line harness over the spin engine with two commands, dispatched by run. eval reads one
 * stop-and-stake line at a time, builds fresh engine state for it, evaluates the draw and prints
 * its results as one JSON object per line. play seeds a generator, plays a number of paid games on
 * one headless table and prints 64-bit sums of their tallies with the return ratio. Both stop at
 * the first bad input with a message on the error stream and exit status 2.
 */
#include "sim.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "platform/prng.h"
#include "spin/core/engine.h"

namespace tarvos::sim {

namespace {

using namespace tarvos::spin;

// Exit status for every usage or input error; success returns 0.
constexpr int badinput = 2;

const char *const usage =
    "usage: tarvos-sim eval < lines of \"s1 s2 s3 s4 s5 betperline linesplayed\"\n"
    "       tarvos-sim play [--games N] [--seed S] [--machinepay M] [--lines L] [--bet B]\n";

// A whole decimal number, nothing around it.
template <typename T> std::optional<T> number(const std::string &text) {
    T value{};
    const char *end = text.data() + text.size();
    // Parsing stops at the first non-digit, so "12x" leaves ptr at 'x' and is rejected; leading
    // blanks and a '+' sign fail too, out-of-range text fails, and an unsigned T refuses a minus.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
}

bool validbet(long long bet) {
    // The range check comes first, so the cast to int cannot wrap a large value before betbutton
    // sees it; a bet passes only when betbutton also gives nonzero for it.
    return bet >= 1 && bet <= 20 && betbutton(static_cast<int>(bet)) != 0;
}

// Prints values[from] through values[to], both ends included, as a JSON array; the engine arrays
// written here are read from index 1.
template <typename Array> void writearray(std::ostream &out, const Array &values, int from, int to) {
    out << '[';
    for (int i = from; i <= to; ++i)
        out << (i > from ? "," : "") << values[i];
    out << ']';
}

} // namespace

int runeval(std::istream &in, std::ostream &out, std::ostream &err) {
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        std::istringstream fields(line);
        std::vector<long long> values;
        std::string field;
        bool numeric = true;
        // A non-numeric field still pushes 0 so the count stays true, but the flag fails the line;
        // e.g. "1 2 x" gives three values and numeric false.
        while (fields >> field) {
            const auto v = number<long long>(field);
            if (!v) numeric = false;
            values.push_back(v.value_or(0));
        }
        // A line of only blanks yields no fields and is skipped, though it still counts in lineno.
        if (values.empty() && numeric) continue; // a blank line
        if (!numeric || values.size() != 7) {
            err << "tarvos-sim eval: line " << lineno << ": expected seven whole numbers "
                << "\"s1 s2 s3 s4 s5 betperline linesplayed\"\n";
            return badinput;
        }
        // Each of the first reels values must be a stop from 1 to stops.
        for (int r = 0; r < reels; ++r)
            if (values[r] < 1 || values[r] > stops) {
                err << "tarvos-sim eval: line " << lineno << ": stop " << r + 1 << " is " << values[r]
                    << ", not 1 to " << stops << "\n";
                return badinput;
            }
        if (!validbet(values[5])) {
            err << "tarvos-sim eval: line " << lineno << ": betperline " << values[5]
                << " is not one of 1, 2, 3, 5, 10, 20\n";
            return badinput;
        }
        if (values[6] < 1 || values[6] > paylines) {
            err << "tarvos-sim eval: line " << lineno << ": linesplayed " << values[6] << " is not 1 to 25\n";
            return badinput;
        }

        // Fresh engine state for every line, so nothing carries over between lines; it is started
        // and cleared before the reels are added one at a time, numbered from 1.
        LastGame last;
        LineSums sums;
        Autoplay autoplay;
        Gamble gamble;
        startgame(last);
        cleardraw(last, sums, autoplay);
        for (int r = 1; r <= reels; ++r)
            addreel(r, static_cast<int>(values[r - 1]), last, sums);
        // Stake takes lines played first and bet per line second, the reverse of the input order.
        const Stake stake{static_cast<i16>(values[6]), static_cast<i16>(values[5])};
        evaluate(sums, stake, last, gamble);

        out << "{\"stops\":";
        writearray(out, last.stops, 1, reels);
        out << ",\"thiswin\":" << last.thiswin << ",\"scattercount\":" << last.scattercount
            << ",\"winline\":";
        writearray(out, last.winline, 1, paylines);
        out << ",\"linematch\":";
        writearray(out, last.linematch, 1, paylines);
        out << ",\"scatterpos\":";
        writearray(out, last.scatterpos, 1, reels);
        out << ",\"wildpos\":";
        writearray(out, last.wildpos, 1, reels);
        out << "}\n";
    }
    return 0;
}

int runplay(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    long long games = 100000;
    std::uint64_t seed = 1;
    long long machinepay = 5;
    long long lines = 25;
    long long bet = 1;

    // Options come in pairs of name and value; a later copy of an option overrides an earlier one,
    // and a trailing name with no value fails before its name is checked, so even an unknown
    // option is reported as needing a value.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string &option = args[i];
        if (i + 1 >= args.size()) {
            err << "tarvos-sim play: " << option << " needs a value\n" << usage;
            return badinput;
        }
        const std::string &text = args[i + 1];
        bool ok = true;
        if (option == "--games") {
            const auto v = number<long long>(text);
            ok = v && *v >= 0;
            if (ok) games = *v;
        } else if (option == "--seed") {
            const auto v = number<std::uint64_t>(text);
            ok = v.has_value();
            if (ok) seed = *v;
        } else if (option == "--machinepay") {
            const auto v = number<long long>(text);
            // The upper bound keeps machinepay within i16, the type it is cast to.
            ok = v && *v >= 0 && *v <= 32767;
            if (ok) machinepay = *v;
        } else if (option == "--lines") {
            const auto v = number<long long>(text);
            ok = v && *v >= 1 && *v <= paylines;
            if (ok) lines = *v;
        } else if (option == "--bet") {
            const auto v = number<long long>(text);
            ok = v && validbet(*v);
            if (ok) bet = *v;
        } else {
            err << "tarvos-sim play: unknown option " << option << "\n" << usage;
            return badinput;
        }
        if (!ok) {
            err << "tarvos-sim play: bad value \"" << text << "\" for " << option
                << " (games >= 0, seed >= 0, machinepay 0 to 32767, lines 1 to 25, bet 1, 2, 3, 5, 10 or "
                   "20)\n";
            return badinput;
        }
    }

    platform::Prng random(seed);
    HeadlessTable table;
    table.stake = {static_cast<i16>(lines), static_cast<i16>(bet)};
    table.profile.machinepay = static_cast<i16>(machinepay);
    table.profile.reelspeed = 1;
    std::int64_t draws = 0, wager = 0, total = 0, awards = 0, freegames = 0;
    for (long long n = 0; n < games; ++n) {
        // The statistics of the table are only the engine's working values here; the harness keeps its
        // own 64-bit totals, so long runs do not reach the profile's 32-bit limits.
        table.profile.games = table.profile.wager = table.profile.total = table.profile.bank = 0;
        const PlayTally tally = playpaidgame(table, random);
        draws += tally.draws;
        wager += tally.wager;
        total += tally.total;
        awards += tally.awards;
        freegames += tally.freegames;
    }
    // With zero games, or no wager at all, the ratio is reported as 0.0 instead of dividing by
    // zero; e.g. total 9650 over wager 10000 prints 0.965000.
    const double rtp = wager > 0 ? static_cast<double>(total) / static_cast<double>(wager) : 0.0;
    std::ostringstream ratio;
    ratio.precision(6);
    ratio << std::fixed << rtp;
    out << "{\"games\":" << games << ",\"draws\":" << draws << ",\"wager\":" << wager
        << ",\"total\":" << total << ",\"rtp\":" << ratio.str() << ",\"awards\":" << awards
        << ",\"freegames\":" << freegames << "}\n";
    return 0;
}

int run(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err) {
    // No command prints usage to the error stream and fails, while --help prints it to standard
    // output and succeeds.
    if (args.empty()) {
        err << usage;
        return badinput;
    }
    if (args[0] == "--help") {
        out << usage;
        return 0;
    }
    // Words after the command word; eval accepts none, play parses them as option pairs.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "eval") {
        if (!rest.empty()) {
            err << "tarvos-sim eval takes no options\n" << usage;
            return badinput;
        }
        return runeval(in, out, err);
    }
    if (args[0] == "play") return runplay(rest, out, err);
    err << "tarvos-sim: unknown command " << args[0] << "\n" << usage;
    return badinput;
}

} // namespace tarvos::sim
