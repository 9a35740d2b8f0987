/*
 * Plays the arithmetic of one game on plain state the caller owns. A draw takes five reel stops,
 * and addreel turns each shown cell into reel weights summed per pay line and symbol; evaluate
 * reads those sums as line codes, and bookpaid or bookfree books the result. rundraws repeats
 * clear, draw, evaluate and book until the payout control lets a result stand, undoing each
 * discarded booking from its snapshot. playpaidgame shows the required order: resetpaidgame,
 * startgame, rundraws, the award check, then closefreegame for each free game until it ends, and
 * collectseries.
 */
#include "spin/core/engine.h"

#include <algorithm>

#include "platform/checked.h"

namespace tarvos::spin {

using platform::checkedAdd;
using platform::checkedMul;

// ---------------------------------------------------------------------------------------------------------
// Reels

std::array<Symbol, rows> reelwindow(int reel, int stop) {
    // Reads the stop and the two entries below it, so each strip needs entries up to the highest
    // stop plus two.
    return {reelstrips[reel][stop], reelstrips[reel][stop + 1], reelstrips[reel][stop + 2]};
}

// With stops at 22, a draw of 0 gives 1 and a draw of 23 gives 22.
i16 drawstop(platform::Random &random) {
    // A fake or a faulty source must not move a reel off its strip.
    return static_cast<i16>(std::clamp(random.draw(stops), 1, stops));
}

// This is the only routine reset of `linematch`; evaluate writes it only for winning lines, so
// entries would otherwise survive from the game before.
void startgame(LastGame &last) {
    std::fill(last.scatterpos.begin(), last.scatterpos.end(), i16{0});
    std::fill(last.linematch.begin(), last.linematch.end(), i16{0});
}

// Leaves `thiswin` and `winline` alone; evaluate clears them.
void cleardraw(LastGame &last, LineSums &sums, Autoplay &autoplay) {
    autoplay.counttimes = 0;
    last.currentline = 0;
    std::fill(last.scatterpos.begin(), last.scatterpos.end(), i16{0});
    std::fill(last.wildpos.begin(), last.wildpos.end(), i16{0});
    last.scattercount = 0;
    sums = {};
}

// Each cell adds the reel's weight to every pay line through it, so a line's sum records which
// reels showed the symbol and forms the code that linematchof reads.
void addreel(int reel, int stop, LastGame &last, LineSums &sums) {
    last.stops[reel] = stop;
    const i16 weight = reelweight[reel];
    const auto shown = reelwindow(reel, stop);
    for (int row = 0; row < rows; ++row) {
        const Symbol s = shown[row];
        const LineList &lines = linesthrough(reel, row);
        if (paying(s)) {
            for (int i = 0; i < lines.count; ++i)
                sums.of(s)[lines.lines[i]] += weight;
        } else if (s == Symbol::wild) {
            // A wild adds the weight to the sums of every paying symbol, standing in for each of
            // them.
            for (auto &sum : sums.sum)
                for (int i = 0; i < lines.count; ++i)
                    sum[lines.lines[i]] += weight;
            // A wild raises `scattercount` as a scatter does, so scatter pays, awards and stop
            // sounds count wilds too; a second special cell on one reel overwrites the position of
            // the first.
            last.wildpos[reel] = cellid[reel][row];
            ++last.scattercount;
        } else if (s == Symbol::scatter) {
            last.scatterpos[reel] = cellid[reel][row];
            ++last.scattercount;
        }
    }
}

void drawreels(platform::Random &random, LastGame &last, LineSums &sums) {
    for (int reel = 1; reel <= reels; ++reel)
        addreel(reel, drawstop(random), last, sums);
}

// ---------------------------------------------------------------------------------------------------------
// Evaluation

i32 stakeof(const Stake &stake) {
    // Widened before the product, so the multiplication happens in 32 bits.
    return i32{stake.betperline} * stake.linesplayed;
}

void evaluate(const LineSums &sums, const Stake &stake, LastGame &last, Gamble &gamble) {
    last.thiswin = 0;
    gamble.atrisk = 0;
    std::fill(last.winline.begin(), last.winline.end(), i16{0});

    // Keeps the `scatterpays` index in range; a count of 5 reads `scatterpays[5]`.
    const int count = std::clamp<int>(last.scattercount, 0, reels);
    // The scatter pay is multiplied by the whole stake, computed in 64 bits and added with the
    // overflow check.
    checkedAdd(last.thiswin, std::int64_t{scatterpays[count]} * stake.betperline * stake.linesplayed);

    // Lines beyond `paylines` are never read from the sums.
    const int lines = std::clamp<int>(stake.linesplayed, 0, paylines);
    for (int line = 1; line <= lines; ++line) {
        // Every winning code holds reel 1's weight, so at most the symbol in reel 1's cell wins here.
        for (Symbol s : lineorder) {
            // A zero match means the line code does not win for this symbol, and the symbol is
            // skipped.
            const i16 match = linematchof(sums.of(s)[line], s);
            if (match == 0) continue;
            checkedAdd(last.thiswin, std::int64_t{linepays[index(s)][match]} * stake.betperline);
            last.winline[line] = static_cast<i16>(line);
            last.linematch[line] = match;
        }
    }
    // `currentline` ends one past the last played line, for example 26 with 25 lines.
    last.currentline = static_cast<i16>(stake.linesplayed + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Booking and payout control

namespace {
Booked snapshot(const Profile &p) {
    return {p.games, p.wager, p.total, p.bank};
}
} // namespace

Booked bookpaid(Profile &profile, i32 thiswin, i32 stake) {
    // The snapshot is taken before any change, so unbook restores this exact state.
    const Booked before = snapshot(profile);
    checkedAdd(profile.total, thiswin);
    checkedAdd(profile.wager, stake);
    checkedAdd(profile.games, 1);
    // Negated in 64 bits before the checked addition.
    checkedAdd(profile.bank, -std::int64_t{stake});
    return before;
}

Booked bookfree(Profile &profile, i32 thiswin) {
    const Booked before = snapshot(profile);
    checkedAdd(profile.total, thiswin);
    return before;
}

void unbook(Profile &profile, const Booked &before) {
    // Restoring the values, rather than subtracting again, stays exact when an addition of the booking was
    // skipped for overflow.
    profile.games = before.games;
    profile.wager = before.wager;
    profile.total = before.total;
    profile.bank = before.bank;
}

int payoutdraw(platform::Random &random, i16 machinepay) {
    // The number of draws taken from the source depends on this setting; the headless game relies
    // on that to draw in the same order.
    if (machinepay <= 1) return payoutstanddraw;
    return random.draw(machinepay);
}

bool stands(int payoutdraw, i32 thiswin, i32 stake) {
    // A win up to `payoutfreefactor` times the stake always stands; a larger one stands only when
    // the draw equals `payoutstanddraw`.
    return payoutdraw == payoutstanddraw || std::int64_t{thiswin} <= std::int64_t{payoutfreefactor} * stake;
}

MultiplierDraw multiplierof(int draw) {
    // The first row whose range holds the draw wins; a draw outside every row gives multiplier 1
    // and frame 0.
    for (const WildMultiplier &row : wildmultipliers)
        if (draw >= row.first && draw <= row.last) return {row.multiplier, row.multframe};
    return {1, 0};
}

MultiplierDraw freespinbusiness(platform::Random &random, const LastGame &last) {
    // The draw is always taken, even with no wild in view, so the number of draws per free game
    // never varies.
    MultiplierDraw drawn = multiplierof(random.draw(multiplierdraw));
    const bool wildinview =
        std::any_of(last.wildpos.begin() + 1, last.wildpos.end(), [](i16 c) { return c != 0; });
    if (!wildinview) drawn.multiplier = 1;
    return drawn;
}

int rundraws(const GameRefs &game, platform::Random &random, const DrawHooks &hooks) {
    LastGame &last = game.last;
    const bool freegame = game.series.freespinmode == -1;
    const i32 stake = stakeof(game.stake);
    int draws = 0;
    for (;;) {
        // Start of the draw.
        cleardraw(last, game.sums, game.autoplay);
        // The frames are cleared again on every draw, the discarded ones included.
        game.frames = Frames{};
        if (hooks.drawstart) hooks.drawstart();
        drawreels(random, last, game.sums);
        ++draws;

        // Prologue.
        if (game.profile.reelspeed == 0) game.profile.reelspeed = 1;
        if (!freegame) {
            game.autoplay.counttimes = 0;
            if (hooks.prologue) hooks.prologue();
            game.series.freespinwin = 0;
            game.series.multiplier = 1;
        }

        evaluate(game.sums, game.stake, last, game.gamble);

        // Booking.
        if (last.thiswin > 0) game.count.countstep = 1;
        Booked before;
        if (!freegame) {
            before = bookpaid(game.profile, last.thiswin, stake);
        } else {
            const MultiplierDraw drawn = freespinbusiness(random, last);
            game.series.multiplier = drawn.multiplier;
            game.frames.multframe = drawn.multframe;
            // The multiplied win is what bookfree books and what the payout control judges.
            checkedMul(last.thiswin, last.thiswin, drawn.multiplier);
            before = bookfree(game.profile, last.thiswin);
        }

        // Payout control.
        if (stands(payoutdraw(random, game.profile.machinepay), last.thiswin, stake)) return draws;
        // A discarded result is unbooked and its win, scatters, multiplier and line matches are
        // cleared; `winline` is cleared by the next evaluation.
        unbook(game.profile, before);
        last.thiswin = 0;
        last.scattercount = 0;
        game.series.multiplier = 1;
        std::fill(last.linematch.begin(), last.linematch.end(), i16{0});
    }
}

// ---------------------------------------------------------------------------------------------------------
// Free-spin series

i16 announcedfreegames(i16 scattercount) {
    // Outside 0..reels, the count would index past `freespinawards`.
    if (scattercount < 0 || scattercount > reels) return 0;
    return freespinawards[scattercount];
}

i16 award(Series &series, Profile &profile, i32 thiswin, i16 scattercount) {
    const i16 announced = announcedfreegames(scattercount);
    if (announced == 0) return 0;
    checkedAdd(series.freespinwin, thiswin);
    checkedAdd(profile.howmanyspins, 1);
    // The awarding game of a paid game counts as the series' first game. An award that would take the series
    // past the 16-bit range fills it up to the limit, so the series still ends.
    const int add = announced + (series.freespinmode == 0 ? 1 : 0);
    // Example: in a paid game with 10 free games already and 15 announced, the series gets 10 + 15
    // + 1 = 26.
    series.freespins = static_cast<i16>(std::min<int>(freespinslimit, series.freespins + add));
    series.freespinmode = -1;
    return announced;
}

int drawbackground(platform::Random &random) {
    // The clamp keeps a faulty draw inside `backgroundsounds`.
    return backgroundsounds[std::clamp(random.draw(backgrounddraw), 1, backgrounddraw)];
}

FreeClose closefreegame(Series &series, i32 thiswin, bool awarded) {
    FreeClose close;
    if (!awarded) {
        checkedAdd(series.freespinwin, thiswin);
        // Computed before the increment: with 10 free games and 3 played, this gives 6, and played
        // becomes 4.
        close.remaining = static_cast<i16>(series.freespins - series.freespinsplayed - 1);
    }
    checkedAdd(series.freespinsplayed, 1);
    // Reaching or passing: after an award held at the limit the count may already stand past it.
    if (!awarded && series.freespinsplayed >= series.freespins) {
        close.ended = true;
        series.freespinmode = 0;
    }
    return close;
}

void collectseries(Series &series, Profile &profile, Gamble &gamble) {
    // The series' win reaches the bank only here, so the bank credit of the awarding game waits
    // until the series ends.
    checkedAdd(profile.bank, series.freespinwin);
    gamble.lastcollected = series.freespinwin;
    series.freespinwin = 0;
    series.freespins = 0;
    series.freespinsplayed = 0;
    series.freespinmode = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Jingle, pause, reel speed and motion

const WinJingle &winclass(i32 thiswin) {
    // The first row whose `upto` is not below the win; a win above every row takes the last row.
    for (const WinJingle &row : winjingles)
        if (thiswin <= row.upto) return row;
    return winjingles.back();
}

Jingle winjingle(i32 thiswin, i16 soundonoff, i16 freespinmode, i16 scattercount) {
    // Three or more scatters leave `applies` false, so the caller keeps its `autodelay`.
    if (freespinmode == -1 || scattercount > 2) return {};
    if (soundonoff == 0) return {true, 0, quietautodelay};
    const WinJingle &row = winclass(thiswin);
    return {true, row.sound, row.autodelay};
}

const ReelSpeed &reelspeedrow(i16 reelspeed) {
    for (const ReelSpeed &row : reelspeeds)
        if (row.reelspeed == reelspeed) return row;
    // Any speed without a row falls back to the first row.
    return reelspeeds.front();
}

std::vector<ReelFrame> reelmotion(const std::array<i32, reels + 1> &targets, i16 reelspeed) {
    const ReelSpeed &row = reelspeedrow(reelspeed);
    std::vector<ReelFrame> frames;
    ReelFrame now;
    // Each sweep runs the reel's position p from sweepspan below its target up to the target in
    // steps of the row's `step`. The reel is drawn settledrop beyond p, every later reel is drawn
    // at p, and the reel before rises by settlestep per frame from its overshoot toward its
    // target.
    auto sweep = [&](int reel, int sweeps, i32 &offset, i32 base) {
        for (int n = 0; n < sweeps; ++n) {
            for (i32 p = targets[reel] - sweepspan; p <= targets[reel]; p += row.step) {
                if (reel > 1 && offset < settledrop) {
                    offset += settlestep;
                    now.top[reel - 1] = base - offset;
                }
                now.top[reel] = p + settledrop;
                for (int later = reel + 1; later <= reels; ++later)
                    now.top[later] = p;
                frames.push_back(now);
            }
        }
    };

    // Starting at settledrop makes the settle condition false for reel 1.
    i32 offset = settledrop; // reel 1 has no reel before it to settle
    sweep(1, reel1sweeps, offset, 0);
    frames.back().stopped = 1;
    i32 base = targets[1] + settledrop;
    offset = 0;
    for (int reel = 2; reel <= reels; ++reel) {
        sweep(reel, row.sweeps, offset, base);
        // Too few frames to finish the settle; the correction frame skips the pause, so the reel
        // snaps to its target.
        if (offset < settledrop) {
            // Fewer frames than a settle takes: the reel before is put on its target at once.
            now.top[reel - 1] = targets[reel - 1];
            ReelFrame fix = now;
            fix.pause = false;
            frames.push_back(fix);
        }
        frames.back().stopped = static_cast<i16>(reel);
        base = targets[reel] + settledrop;
        offset = 0;
    }
    // The last reel rises from its overshoot to its target; the rise of 0 repeats its current
    // position.
    for (i32 rise = 0; rise <= settledrop; rise += settlestep) {
        now.top[reels] = base - rise;
        frames.push_back(now);
    }
    return frames;
}

std::array<int, 2> stopsounds(int reel, const LastGame &last, i16 freespinmode, i16 soundonoff) {
    // Stop sounds play only in a paid game with `soundonoff` at -1.
    if (freespinmode != 0 || soundonoff != -1) return {0, 0};
    const bool scatter = last.scatterpos[reel] != 0;
    const bool special = scatter || last.wildpos[reel] != 0;
    bool lands = false;
    switch (reel) {
    case 1:
        lands = scatter;
        break;
    case 2:
    case 3:
        lands = special;
        break;
    case 4:
        lands = special && last.scattercount >= 2;
        break;
    case 5:
        lands = scatter && last.scattercount >= 2;
        break;
    default:
        break;
    }
    // The click always comes first; the landing sound is 0 unless the reel's rule is met.
    return {stopsound, lands ? landingsounds[reel] : 0};
}

// ---------------------------------------------------------------------------------------------------------
// A headless game

void resetpaidgame(LastGame &last, Autoplay &autoplay, Frames &frames, Gamble &gamble, Series &series,
                   WinCount &count) {
    autoplay.counttimes = 0;
    frames = Frames{};
    last.currentline = 0;
    gamble.lastcollected = 0;
    gamble.atrisk = 0;
    series.freespinwin = 0;
    count.countvalue = 0;
}

PlayTally playpaidgame(HeadlessTable &table, platform::Random &random) {
    // Unlike the window, there are no hooks, no animation, no jingle and no gamble.
    PlayTally tally;
    const GameRefs game = table.refs();
    LastGame &last = table.last;
    Series &series = table.series;

    resetpaidgame(last, table.autoplay, table.frames, table.gamble, series, table.count);
    startgame(last);

    tally.draws += rundraws(game, random);
    tally.wager += stakeof(table.stake);
    tally.total += last.thiswin;

    auto closeaward = [&]() {
        const bool awarded = last.scattercount >= awardscattercount;
        if (awarded) {
            award(series, table.profile, last.thiswin, last.scattercount);
            // The sound itself is ignored, but the draw keeps the random sequence the same as in
            // the windowed game.
            drawbackground(random);
            ++tally.awards;
        }
        return awarded;
    };

    bool awarded = closeaward();
    // The paid game's win goes to the bank only when it awarded nothing; an award puts it into
    // `freespinwin` instead.
    if (series.freespinmode != -1) {
        checkedAdd(table.profile.bank, last.thiswin);
        return tally;
    }
    FreeClose close = closefreegame(series, last.thiswin, awarded);
    // A retrigger inside the series adds free games without ending it, because closefreegame never
    // ends on an award.
    while (!close.ended) {
        startgame(last);
        tally.draws += rundraws(game, random);
        tally.total += last.thiswin;
        ++tally.freegames;
        awarded = closeaward();
        close = closefreegame(series, last.thiswin, awarded);
    }
    collectseries(series, table.profile, table.gamble);
    return tally;
}

} // namespace tarvos::spin
