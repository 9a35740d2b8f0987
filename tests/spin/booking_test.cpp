/*
 * Tests how the spin engine books a game when a scripted Random decides whether a win may stand.
 * The Table fixture sets a 25-line, bet-1 stake and a known profile. script queues one draw's reel
 * stops followed by the extra draws taken after them, and run starts the game and returns how many
 * draws rundraws made. The expectations cover the stands rule, taking discarded draws back out of
 * the profile, and free games drawing a multiplier. Script records every bound it was asked for in
 * asked.
 */
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "script.h"
#include "spin/core/engine.h"

namespace tarvos::spin {
namespace {

using testing::Script;

// Golden draws at 25 lines, bet 1 (stake 25).
constexpr std::initializer_list<int> losing{17, 21, 3, 20, 4};   // wins nothing
constexpr std::initializer_list<int> big{4, 15, 3, 18, 2};       // wins 106, no wild, no scatter
constexpr std::initializer_list<int> thirty{21, 15, 22, 16, 5};  // wins 30, no wild
constexpr std::initializer_list<int> wildten{9, 12, 10, 12, 22}; // wins 10 with a wild in view
constexpr std::initializer_list<int> awarding{10, 1, 3, 7, 3};   // wins 139 with three scatters and wilds

// These are the bounds the reel draws ask for over the given number of games: five reels per game,
// each drawn from 22.
std::vector<int> reelsof(int games) {
    return std::vector<int>(5 * games, 22);
}

struct Table : ::testing::Test {
    HeadlessTable table;
    Script random;

    void SetUp() override {
        // With 25 lines at bet 1, each booked game adds 25 to wager and takes 25 from bank.
        table.stake = {25, 1};
        table.profile.machinepay = 5;
        table.profile.games = 10;
        table.profile.wager = 1000;
        table.profile.total = 500;
        table.profile.bank = 2000;
    }
    // Queues the reel stops, then the draws that follow them in the same attempt. An empty after
    // list means none are expected.
    void script(std::initializer_list<int> stops, std::initializer_list<int> after) {
        random.push(stops);
        random.push(after);
    }
    int run(const DrawHooks &hooks = {}) {
        startgame(table.last);
        // The return value is the number of draws taken before a result stood.
        return rundraws(table.refs(), random, hooks);
    }
};

TEST(PayoutControl, AWinUpToTwiceTheStakeAlwaysStandsAndALargerOneOnlyOnDrawOne) {
    struct Case {
        int draw;
        i32 win;
        bool stands;
    };
    for (const Case &c :
         std::vector<Case>{{1, 51, true}, {2, 50, true}, {2, 51, false}, {5, 0, true}, {3, 1000, false}})
        EXPECT_EQ(stands(c.draw, c.win, 25), c.stands) << c.draw << " " << c.win;
}

TEST_F(Table, ADiscardedBigWinFollowedByALosingDrawBooksOneLosingGame) {
    script(big, {2});
    script(losing, {3});
    EXPECT_EQ(run(), 2);
    // Two draws book only one game: games 10 to 11, wager up 25 and bank down 25. The discarded
    // 106 never reaches total, and last holds the losing draw.
    EXPECT_EQ(table.profile.games, 11);
    EXPECT_EQ(table.profile.wager, 1025);
    EXPECT_EQ(table.profile.bank, 1975);
    EXPECT_EQ(table.profile.total, 500);
    EXPECT_EQ(table.last.thiswin, 0);
    EXPECT_EQ(table.last.stops, (std::array<i32, 6>{0, 17, 21, 3, 20, 4}));
    for (int line = 1; line <= paylines; ++line)
        EXPECT_EQ(table.last.linematch[line], 0) << line;
    // Each draw asks five bounds of 22 for the reels, then 5, the machinepay value here, for the
    // payout decision.
    EXPECT_EQ(random.asked, (std::vector<int>{22, 22, 22, 22, 22, 5, 22, 22, 22, 22, 22, 5}));
}

TEST_F(Table, TwoDiscardsBeforeAStandingWinBookTheGameOnceAndOnlyTheStandingWin) {
    script(big, {2});
    script(big, {4});
    script(big, {1});
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(table.profile.games, 11);
    EXPECT_EQ(table.profile.wager, 1025);
    EXPECT_EQ(table.profile.bank, 1975);
    // Only the third payout draw, 1, lets the 106 stand. total rises by it once, from 500 to 606.
    EXPECT_EQ(table.profile.total, 606);
    EXPECT_EQ(table.last.thiswin, 106);
    EXPECT_EQ(table.count.countstep, 1);
}

TEST_F(Table, ASmallWinStandsWhateverThePayoutDrawGives) {
    // A win of 30 is within twice the stake of 25, so the payout draw of 5 cannot discard it.
    script(thirty, {5});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(table.last.thiswin, 30);
}

TEST_F(Table, APayoutSettingOfOneOrLessNeverDiscardsAndTakesNoDraw) {
    for (i16 setting : {i16{1}, i16{0}}) {
        table.profile.machinepay = setting;
        // asked is cleared on each pass so that pass sees only its own five reel bounds.
        random.asked.clear();
        script(big, {});
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(table.last.thiswin, 106);
        EXPECT_EQ(random.asked, reelsof(1));
    }
}

TEST_F(Table, ADiscardTakesBackExactlyWhatTheBookingChangedEvenAtTheLimit) {
    // The win does not fit into `total` and is skipped; taking it back must not subtract it either.
    table.profile.total = std::numeric_limits<i32>::max() - 10;
    script(big, {2});
    script(losing, {1});
    run();
    // total is unchanged, so the take-back also skipped the 106 that was never added.
    EXPECT_EQ(table.profile.total, std::numeric_limits<i32>::max() - 10);
    EXPECT_EQ(table.profile.games, 11);
}

TEST_F(Table, EveryDrawStartsFromClearedSumsAndRunsTheWindowsStepsOnce) {
    int starts = 0, prologues = 0;
    DrawHooks hooks;
    // Each draw must begin with zero scatters, wilds and line sums, even the one after a discarded
    // draw that had three scatters.
    hooks.drawstart = [&] {
        ++starts;
        EXPECT_EQ(table.last.scattercount, 0);
        EXPECT_EQ(table.last.wildpos, (std::array<i16, 6>{}));
        for (const auto &sum : table.sums.sum)
            EXPECT_EQ(sum, (std::array<i16, paylines + 1>{}));
    };
    hooks.prologue = [&] { ++prologues; };
    table.autoplay.counttimes = 40;
    table.profile.reelspeed = 0;
    table.series.freespinwin = 99;
    script(awarding, {2}); // 139 with three scatters and wilds: discarded
    script(losing, {2});
    run(hooks);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(prologues, 2);
    // The draws' steps reset the fields seeded above: counttimes 40 to 0, reelspeed 0 to 1,
    // freespinwin 99 to 0.
    EXPECT_EQ(table.autoplay.counttimes, 0);
    EXPECT_EQ(table.profile.reelspeed, 1);
    EXPECT_EQ(table.series.freespinwin, 0);
    EXPECT_EQ(table.last.scattercount, 0);
}

TEST_F(Table, AFreeGameWithAWildIsMultipliedAndReDrawnWithANewMultiplierWhenDiscarded) {
    // In this free game each draw asks 25 for the multiplier after the reels, then 5 for the
    // payout decision. games, wager and bank stay as set, so nothing is booked.
    table.series.freespinmode = -1;
    script(wildten, {1, 2}); // x10 gives 100, above 50: discarded
    script(wildten, {5, 3}); // x5 gives 50: stands
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(table.last.thiswin, 50);
    EXPECT_EQ(table.series.multiplier, 5);
    EXPECT_EQ(table.frames.multframe, 18);
    // total is 500 plus the standing 50.
    EXPECT_EQ(table.profile.total, 550);
    EXPECT_EQ(table.profile.games, 10);
    EXPECT_EQ(table.profile.wager, 1000);
    EXPECT_EQ(table.profile.bank, 2000);
    std::vector<int> asked = reelsof(1);
    asked.insert(asked.end(), {25, 5});
    asked.insert(asked.end(), asked.begin(), asked.end());
    EXPECT_EQ(random.asked, asked);
}

TEST_F(Table, AFreeGameWithoutAWildPaysItsPlainWinWhateverTheMultiplierDraw) {
    table.series.freespinmode = -1;
    script(thirty, {1, 4});
    run();
    EXPECT_EQ(table.last.thiswin, 30);
    EXPECT_EQ(table.series.multiplier, 1);
    // multframe 22 is the frame multiplierof gives draw 1, but without a wild in view the
    // multiplier stays 1.
    EXPECT_EQ(table.frames.multframe, 22);
}

TEST(Multiplier, TheDrawOfTwentyFiveGivesTheMultiplierAndItsLastFrame) {
    struct Case {
        int draw;
        i16 multiplier;
        i16 multframe;
    };
    for (const Case &c : std::vector<Case>{
             {1, 10, 22}, {2, 5, 18}, {5, 5, 18}, {6, 3, 14}, {14, 3, 14}, {15, 2, 10}, {25, 2, 10}}) {
        const MultiplierDraw m = multiplierof(c.draw);
        EXPECT_EQ(m.multiplier, c.multiplier) << c.draw;
        EXPECT_EQ(m.multframe, c.multframe) << c.draw;
    }
}

TEST(Multiplier, AnyWildInViewKeepsTheMultiplier) {
    LastGame last;
    // There is one draw of 6 for each call. That draw maps to 3, which takes effect only once
    // wildpos shows a wild.
    Script random{6, 6};
    EXPECT_EQ(freespinbusiness(random, last).multiplier, 1);
    last.wildpos[4] = 10;
    EXPECT_EQ(freespinbusiness(random, last).multiplier, 3);
}

} // namespace
} // namespace tarvos::spin
