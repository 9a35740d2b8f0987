// The arithmetic of a game on the spin tables: the reel draw, the line sums, the evaluation, the booking
// with the payout control, the free-spin award and multiplier, the jingle class and the reel motion.
// Pure functions on plain state; the bet buttons' handlers and the command-line harness call the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/random.h"
#include "spin/core/tables.h"
#include "state/core/state.h"

namespace tarvos::spin {

// The ten line-sum arrays (`linesumnine` .. `linesumpic6`), indexed by pay line 1 to 25.
struct LineSums {
    std::array<std::array<i16, paylines + 1>, payingsymbols> sum{}; // [symbol][line]

    std::array<i16, paylines + 1> &of(Symbol s) { return sum[index(s)]; }
    const std::array<i16, paylines + 1> &of(Symbol s) const { return sum[index(s)]; }
};

// The values one game reads and writes, owned by the window (or by a headless table).
struct GameRefs {
    Profile &profile;   // statistics, bank, machinepay, reelspeed
    const Stake &stake; // bet per line and lines played
    LastGame &last;     // the draw and its evaluation
    Series &series;     // the free-spin series
    LineSums &sums;     // the line sums of the draw
    Gamble &gamble;     // `atrisk` is cleared by every evaluation
    WinCount &count;    // `countstep` is set by a winning draw
    Autoplay &autoplay; // `counttimes` is cleared by the draw and a paid prologue
    Frames &frames;     // cleared by the draw; `multframe` set by the multiplier draw
};

// The window's own steps inside the draw loop; either may be empty.
struct DrawHooks {
    std::function<void()>
        drawstart; // after the engine's start-of-draw resets: the controls and pending events
    std::function<void()> prologue; // in a paid game's prologue: stopping tmrautospin and tmrcounttimes
};

// ---------------------------------------------------------------------------------------------------------
// Reels

// The symbols a reel shows at a stop 1 to 22, top to bottom.
std::array<Symbol, rows> reelwindow(int reel, int stop);

// A reel stop 1 to 22: one draw from the random source.
i16 drawstop(platform::Random &random);

// The value resets at the start of a paid game: `counttimes`, the animation frames, `currentline`,
// `lastcollected`, `atrisk`, `freespinwin` and `countvalue`.
void resetpaidgame(LastGame &last, Autoplay &autoplay, Frames &frames, Gamble &gamble, Series &series,
                   WinCount &count);

// The resets of every game before its draw: `scatterpos` and `linematch` of all reels and lines.
void startgame(LastGame &last);

// The start-of-draw resets of the engine's values: `counttimes`, `currentline`, `scatterpos`, `wildpos`,
// `scattercount` and the line sums.
void cleardraw(LastGame &last, LineSums &sums, Autoplay &autoplay);

// Stops reel `reel` at `stop` and adds its share: the line sums, `scatterpos`/`wildpos`, `scattercount`.
void addreel(int reel, int stop, LastGame &last, LineSums &sums);

// The five draws of a game in reel order, each added by addreel.
void drawreels(platform::Random &random, LastGame &last, LineSums &sums);

// ---------------------------------------------------------------------------------------------------------
// Evaluation

// The stake of a game: `betperline` x `linesplayed`.
i32 stakeof(const Stake &stake);

namespace detail {
// Line code 0..51 -> the symbols in its win, negative for the two-of-a-kind codes that pay nines only.
inline constexpr std::array<i16, 52> codematches = [] {
    std::array<i16, 52> table{};
    for (const LineCode &c : linecodes)
        table[c.code] = c.nineonly ? static_cast<i16>(-c.match) : c.match;
    return table;
}();
} // namespace detail

// The symbols in the win of a line code for a symbol, 0 when the code does not win for it.
constexpr i16 linematchof(i16 code, Symbol s) {
    if (code < 0 || code >= i16(detail::codematches.size())) return 0;
    const i16 match = detail::codematches[code];
    if (match >= 0) return match;
    return s == Symbol::nine ? static_cast<i16>(-match) : i16{0};
}

// Evaluates the draw: `thiswin` (scatter pay plus line pays), `winline`, `linematch` of the winning lines,
// `currentline` left at `linesplayed` + 1, `atrisk` 0.
void evaluate(const LineSums &sums, const Stake &stake, LastGame &last, Gamble &gamble);

// ---------------------------------------------------------------------------------------------------------
// Booking and payout control

// The statistics a booking changes, as they stood before it: a discard puts them back exactly.
struct Booked {
    i32 games = 0;
    i32 wager = 0;
    i32 total = 0;
    i32 bank = 0;
};

// Books a paid game's stake and win: `total` += win, `wager` += stake, `games` += 1, `bank` -= stake.
Booked bookpaid(Profile &profile, i32 thiswin, i32 stake);

// Books a free game's win into `total`.
Booked bookfree(Profile &profile, i32 thiswin);

// Takes a booking back: the statistics hold again what they held before it.
void unbook(Profile &profile, const Booked &before);

// The payout draw 1..machinepay; a setting of 1 or less always gives 1 and takes no draw.
int payoutdraw(platform::Random &random, i16 machinepay);

// Whether a result stands: the draw gave 1, or the win is at most twice the stake.
bool stands(int payoutdraw, i32 thiswin, i32 stake);

// The multiplier of a free game and the overlay frame it starts from.
struct MultiplierDraw {
    i16 multiplier = 1;
    i16 multframe = 0;
};

// The row of `wildmultipliers` for a draw 1 to 25.
MultiplierDraw multiplierof(int draw);

// `freespinbusiness`: the draw of the multiplier; 1 unless a wild is in view (the frame is kept either way).
MultiplierDraw freespinbusiness(platform::Random &random, const LastGame &last);

// The draws of one game, paid (`freespinmode` 0) or free (-1): for every draw the start-of-draw resets,
// the five reels, the prologue, the evaluation and the booking, repeated while the payout control discards
// the result. A loop, never a recursion: the depth stays the same however many draws are thrown away.
// Returns the number of draws evaluated, the discarded ones included.
int rundraws(const GameRefs &game, platform::Random &random, const DrawHooks &hooks = {});

// ---------------------------------------------------------------------------------------------------------
// Free-spin series

// Free games announced for a `scattercount`; 0 below three.
i16 announcedfreegames(i16 scattercount);

// The award's own arithmetic: `freespinwin` += `thiswin`, `howmanyspins` += 1, `freespins` grown by the
// announced count (+1 in a paid game; raised at most to 32767), `freespinmode` -1. Returns the announced
// count.
i16 award(Series &series, Profile &profile, i32 thiswin, i16 scattercount);

// The background sound 124 or 127 of a series: one draw of 1 or 2.
int drawbackground(platform::Random &random);

// What the close of a free game decides.
struct FreeClose {
    i16 remaining = 0;  // free games still to come, for "Freespins Remaining" (not after an award)
    bool ended = false; // the series is over
};

// The close of a free game: `freespinwin` += `thiswin` unless it awarded, `freespinsplayed` += 1, and the
// end once `freespinsplayed` reaches or passes `freespins` (never right after an award).
FreeClose closefreegame(Series &series, i32 thiswin, bool awarded);

// Collects a finished series: `freespinwin` to `bank` and `lastcollected`, the series cleared.
void collectseries(Series &series, Profile &profile, Gamble &gamble);

// ---------------------------------------------------------------------------------------------------------
// Jingle, pause, reel speed and motion

// The jingle and autoplay pause after a game.
struct Jingle {
    bool applies = false; // false in a free game or a game that awards free games: nothing is set
    i16 sound = 0;        // 101..116, 0 for none
    i16 autodelay = 0;    // the new `autodelay`
};

// The class of `thiswin` in `winjingles`.
const WinJingle &winclass(i32 thiswin);

// The jingle step: with the sound off (`soundonoff` 0) no jingle and a pause of 40.
Jingle winjingle(i32 thiswin, i16 soundonoff, i16 freespinmode, i16 scattercount);

// The row of `reelspeeds`; a speed without a row animates as speed 1.
const ReelSpeed &reelspeedrow(i16 reelspeed);

// The frame pause in ms of a row.
constexpr int framepause(const ReelSpeed &row) {
    return row.reelspeed + row.reelpause;
}

// One step of the reel animation.
struct ReelFrame {
    std::array<i32, reels + 1> top{}; // every strip's top edge after the step (element 0 unused)
    bool pause = true;                // false: an instant correction, without the frame pause and events
    i16 stopped = 0;                  // the reel 1..5 that has come to rest after this step, 0 for none
};

// The whole reel-stop animation to the targets (`reeltarget1` .. `reeltarget5`) at a speed.
std::vector<ReelFrame> reelmotion(const std::array<i32, reels + 1> &targets, i16 reelspeed);

// The sounds of a reel's stop, in order (0 for none): the click and the landing sound.
std::array<int, 2> stopsounds(int reel, const LastGame &last, i16 freespinmode, i16 soundonoff);

// ---------------------------------------------------------------------------------------------------------
// A headless game, for the harness and for tests

// The values of a table without a window.
struct HeadlessTable {
    Profile profile;
    Stake stake;
    LastGame last;
    Series series;
    LineSums sums;
    Gamble gamble;
    WinCount count;
    Autoplay autoplay;
    Frames frames;

    GameRefs refs() { return {profile, stake, last, series, sums, gamble, count, autoplay, frames}; }
};

// The tally of one paid game with its free-spin series.
struct PlayTally {
    int draws = 0;          // draws evaluated, discarded ones included
    std::int64_t wager = 0; // the stake
    std::int64_t total = 0; // credits won: the paid game's win and every free game's multiplied win
    int awards = 0;         // free-spin awards, retriggers included
    int freegames = 0;      // free games played
};

// Plays one paid game and its complete free-spin series (collected at its end), with the payout control,
// without the gamble or the animation. Draws exactly what the game draws, in the same order.
PlayTally playpaidgame(HeadlessTable &table, platform::Random &random);

} // namespace tarvos::spin
