/*
 * Checks the free-spin rules by calling the engine's functions directly. award() turns a count of
 * scatters and wilds into free games on a Series and a Profile, closefreegame() counts each game
 * down, collectseries() pays the series into the bank, and playpaidgame() runs a whole paid game
 * with its series on a HeadlessTable. The Series is the shared state: an award sets freespinmode
 * to -1, and the close that ends the series sets it back to 0. Tests that draw take their numbers
 * from a Script, so each outcome is fixed and the number of draws can be checked.
 */
#include <gtest/gtest.h>
#include <vector>

#include "script.h"
#include "spin/core/engine.h"

namespace tarvos::spin {
namespace {

using testing::Script;

TEST(FreeSpinAward, TheCountOfScattersAndWildsDecidesTheSeriesLength) {
    // Each case gives the scatter and wild count, the series state before the award, the count
    // award() should announce and the free-game total expected after it.
    struct Case {
        i16 scattercount;
        i16 freespinmode;
        i16 freespinsbefore;
        i16 announced;
        i16 freespins;
    };
    // A fresh award also counts the awarding game, so three give 10 announced and 11 in all. A
    // retrigger adds to the running total (11 + 10 = 21, 21 + 30 = 51). The total stops at 32767,
    // the largest i16, so 32760 + 30 gives 32767 and an award at 32767 adds nothing.
    for (const Case &c : std::vector<Case>{{3, 0, 0, 10, 11},
                                           {4, 0, 0, 20, 21},
                                           {5, 0, 0, 30, 31},
                                           {3, -1, 11, 10, 21},
                                           {5, -1, 21, 30, 51},
                                           {5, -1, 32760, 30, 32767},
                                           {3, -1, 32767, 10, 32767}}) {
        Series series;
        series.freespinmode = c.freespinmode;
        series.freespins = c.freespinsbefore;
        Profile profile;
        EXPECT_EQ(award(series, profile, 40, c.scattercount), c.announced) << c.scattercount;
        EXPECT_EQ(series.freespins, c.freespins) << c.scattercount << " " << c.freespinsbefore;
        // Whether the series is new or running, it ends up marked running (-1), holds the win
        // passed to award(), and the profile counts one award.
        EXPECT_EQ(series.freespinmode, -1);
        EXPECT_EQ(series.freespinwin, 40);
        EXPECT_EQ(profile.howmanyspins, 1);
    }
}

TEST(FreeSpinAward, FewerThanThreeAwardsNothing) {
    Series series;
    Profile profile;
    // Two or fewer leave the series and the award count untouched, and award() returns 0.
    EXPECT_EQ(award(series, profile, 40, 2), 0);
    EXPECT_EQ(series.freespins, 0);
    EXPECT_EQ(series.freespinmode, 0);
    EXPECT_EQ(profile.howmanyspins, 0);
}

// Closes the awarding game and `games` free games, collecting what each reports.
std::vector<FreeClose> play(Series &series, int games, i32 win = 0) {
    // Each free game is closed with false. The loop stops as soon as a close puts freespinmode
    // back to 0, so the size of the result is the number of free games the series really had,
    // however large games is.
    std::vector<FreeClose> closes;
    for (int n = 0; n < games && series.freespinmode == -1; ++n)
        closes.push_back(closefreegame(series, win, false));
    return closes;
}

TEST(FreeSpinSeries, ThreeScattersInAPaidGameAreFollowedByExactlyTenFreeGames) {
    Series series;
    Profile profile;
    award(series, profile, 139, 3);
    // The awarding game is closed with true, unlike the free games that follow.
    const FreeClose first = closefreegame(series, 139, true);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(series.freespinwin, 139); // counted once although award and close both run
    // Asking for 100 games yields only 10. remaining counts 9 down to 0, only the tenth close
    // reports the end, and each close adds its win of 7.
    const std::vector<FreeClose> closes = play(series, 100, 7);
    ASSERT_EQ(closes.size(), 10u);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(closes[n].remaining, 9 - n);
        EXPECT_EQ(closes[n].ended, n == 9);
    }
    EXPECT_EQ(series.freespinmode, 0);
    EXPECT_EQ(series.freespinwin, 139 + 10 * 7);
}

TEST(FreeSpinSeries, ARetriggerInTheFifthFreeGameAddsTwentyToTheFiveLeft) {
    Series series;
    Profile profile;
    // The award of 11 includes the awarding game; after it and four free games, five of the ten
    // are left.
    award(series, profile, 0, 3);
    closefreegame(series, 0, true);
    play(series, 4);
    award(series, profile, 0, 4); // the fifth free game awards 20
    closefreegame(series, 0, true);
    // The five left plus the twenty awarded: play() must see exactly 25 more games.
    EXPECT_EQ(play(series, 1000).size(), 25u);
    EXPECT_EQ(profile.howmanyspins, 2);
}

TEST(FreeSpinSeries, ASeriesHeldAtTheLimitStillEnds) {
    Series series;
    Profile profile;
    // A running series already at the i16 limit, with one game still to play.
    series.freespinmode = -1;
    series.freespins = 32767;
    series.freespinsplayed = 32766;
    award(series, profile, 0, 5); // the last game awards again: no room is left
    // The awarding close does not end the series even at the limit; the close after it must.
    EXPECT_FALSE(closefreegame(series, 0, true).ended);
    EXPECT_TRUE(closefreegame(series, 0, false).ended);
    EXPECT_EQ(series.freespinmode, 0);
}

TEST(FreeSpinSeries, CollectingCreditsTheTotalAndClearsTheSeries) {
    // A series whose win is 345. Collecting adds it to the bank of 100 and sets its counts to
    // zero.
    Series series{0, 11, 11, 345, 2};
    Profile profile;
    profile.bank = 100;
    Gamble gamble;
    collectseries(series, profile, gamble);
    EXPECT_EQ(profile.bank, 445);
    EXPECT_EQ(gamble.lastcollected, 345);
    EXPECT_EQ(series.freespinwin, 0);
    EXPECT_EQ(series.freespins, 0);
    EXPECT_EQ(series.freespinsplayed, 0);
}

TEST(FreeSpinSeries, TheBackgroundSoundIsPickedByADrawOfTwo) {
    Script random{1, 2};
    // Each call asks one draw of 2: a 1 gives 124 and a 2 gives 127.
    EXPECT_EQ(drawbackground(random), 124);
    EXPECT_EQ(drawbackground(random), 127);
    EXPECT_EQ(random.asked, (std::vector<int>{2, 2}));
}

TEST(HeadlessGame, AnAwardingGameIsPlayedOutWithItsTenFreeGamesAndCollected) {
    HeadlessTable table;
    table.stake = {25, 1};
    table.profile.machinepay = 5;
    Script random{10, 1, 3, 7, 3, 1, 2}; // 139 with three scatters and wilds, stands; background 2
    // Ten losing free games follow, with seven scripted values each; with fewer values the script
    // would throw when it ran out.
    for (int n = 0; n < 10; ++n)
        random.push({17, 21, 3, 20, 4, 25, 5}); // losing free games
    const PlayTally tally = playpaidgame(table, random);
    // Draws count the paid game plus its ten free games. The bank moves by the win less the stake,
    // 139 - 25 = 114, and lastcollected shows that the 139 reached it by collecting the series.
    EXPECT_EQ(tally.draws, 11);
    EXPECT_EQ(tally.wager, 25);
    EXPECT_EQ(tally.total, 139);
    EXPECT_EQ(tally.awards, 1);
    EXPECT_EQ(tally.freegames, 10);
    EXPECT_EQ(table.profile.bank, 139 - 25);
    EXPECT_EQ(table.profile.total, 139);
    EXPECT_EQ(table.profile.games, 1);
    EXPECT_EQ(table.gamble.lastcollected, 139);
    EXPECT_EQ(table.series.freespinmode, 0);
    EXPECT_EQ(table.series.freespins, 0);
    // Every scripted value was used, and since an extra draw throws, the game drew exactly as many
    // values as were scripted.
    EXPECT_TRUE(random.values.empty());
}

TEST(HeadlessGame, APaidGameWithoutAnAwardCreditsItsWin) {
    HeadlessTable table;
    table.stake = {25, 1};
    table.profile.machinepay = 5;
    Script random{21, 15, 22, 16, 5, 3}; // wins 30
    const PlayTally tally = playpaidgame(table, random);
    // With no award the game is a single draw and pays straight in: the 30 won less the 25 staked
    // leaves a bank of 5.
    EXPECT_EQ(tally.draws, 1);
    EXPECT_EQ(tally.total, 30);
    EXPECT_EQ(tally.freegames, 0);
    EXPECT_EQ(table.profile.bank, 5);
}

} // namespace
} // namespace tarvos::spin
