// Evaluated draws per second of the engine core: the five reel draws, the line sums and the evaluation.
#include <benchmark/benchmark.h>

#include "platform/prng.h"
#include "spin/core/engine.h"

namespace {

using namespace tarvos;
using namespace tarvos::spin;

void EvaluatedDraw(benchmark::State &state) {
    platform::Prng random(1);
    LastGame last;
    LineSums sums;
    Autoplay autoplay;
    Gamble gamble;
    const Stake stake{static_cast<i16>(state.range(0)), 1};
    for (auto _ : state) {
        startgame(last);
        cleardraw(last, sums, autoplay);
        drawreels(random, last, sums);
        evaluate(sums, stake, last, gamble);
        benchmark::DoNotOptimize(last.thiswin);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EvaluatedDraw)->Arg(1)->Arg(25);

// A whole paid game with the payout control and any free-spin series it awards.
void PaidGame(benchmark::State &state) {
    platform::Prng random(1);
    HeadlessTable table;
    table.stake = {25, 1};
    table.profile.machinepay = static_cast<i16>(state.range(0));
    std::int64_t draws = 0;
    for (auto _ : state) {
        table.profile.games = table.profile.wager = table.profile.total = table.profile.bank = 0;
        draws += playpaidgame(table, random).draws;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["draws"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsRate);
}
BENCHMARK(PaidGame)->Arg(5)->Arg(3);

} // namespace

BENCHMARK_MAIN();
