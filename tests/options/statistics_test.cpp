/*
 * Checks the dialog's helpers without any window: the percent returned to the player, the label
 * texts built from a player's figures at each moment the dialog redraws them, the mapping from a
 * stored setting to its option button, and the large-screen check.
 */
#include <gtest/gtest.h>

#include "options/core/settings_choices.h"
#include "options/core/statistics.h"

namespace tarvos::options {
namespace {

// The percent is total times 100 divided by wager, rounded down, so 2 of 3 gives 66 and 1 of 3
// gives 33.
TEST(ReturnedPercent, IsTheWholeShareWonRoundedDownAndNoneWithoutStakes) {
    struct Case {
        std::int32_t total, wager;
        std::optional<std::int64_t> percent;
    };
    // A zero wager gives no value, even with 5 won; the last case is 64-bit, because 2147483647
    // times 100 would overflow 32 bits.
    const Case cases[] = {
        {150, 100, 150}, {2, 3, 66},    {0, 40, 0},
        {29, 100, 29},   {57, 100, 57}, {1, 3, 33},
        {0, 0, {}},      {5, 0, {}},    {2147483647, 1, 214748364700},
    };
    for (const Case &c : cases)
        EXPECT_EQ(returnedPercent(c.total, c.wager), c.percent) << c.total << " / " << c.wager;
}

TEST(StatisticsTexts, OpeningAndSlotSwitchReadDifferentlyWithoutGames) {
    // In order the fields are name, free spins, invested, wagered, won, bank and games, with games
    // at 0 here.
    const StatisticsValues none{QStringLiteral("Ann"), 3, 0, 0, 0, 0, 0};
    const StatisticsTexts opening = statisticsTexts(none, StatisticsMoment::Opening);
    EXPECT_EQ(opening.currentplayer, "Current Player    ANN");
    EXPECT_EQ(opening.games, "Games Played      ");
    EXPECT_EQ(opening.wager, "Total Wagered     ");
    EXPECT_EQ(opening.totalwon, "Total Won      ");
    EXPECT_EQ(opening.winlose, "Winning/Losing     ");
    EXPECT_EQ(opening.returned, "Returned To Player     ");
    EXPECT_EQ(opening.invested, "Total Invested      ");
    EXPECT_EQ(opening.freespins, "Freespins Won     ");

    // With no games, opening and a slot switch both give bare captions, but with different
    // padding.
    const StatisticsTexts slot = statisticsTexts(none, StatisticsMoment::SlotSwitch);
    EXPECT_EQ(slot.currentplayer, "Current Player    ANN");
    EXPECT_EQ(slot.games, "Games Played          ");
    EXPECT_EQ(slot.wager, "Total Wagered         ");
    EXPECT_EQ(slot.totalwon, "Total Won          ");
    EXPECT_EQ(slot.winlose, "Winning/Losing      ");
    EXPECT_EQ(slot.returned, "Returned To Player ");
    EXPECT_EQ(slot.invested, "Total Invested     ");
    EXPECT_EQ(slot.freespins, "Freespins Won     ");
}

TEST(StatisticsTexts, WithGamesEveryLabelCarriesItsNumber) {
    // Worked numbers: a bank of 1000 less 3000 invested gives -2000, and 150 won of 200 wagered
    // gives 75 percent.
    const StatisticsValues played{QStringLiteral("bo"), 4, 3000, 200, 150, 1000, 9};
    const StatisticsTexts opening = statisticsTexts(played, StatisticsMoment::Opening);
    EXPECT_EQ(opening.currentplayer, "Current Player    BO");
    EXPECT_EQ(opening.games, "Games Played            9");
    EXPECT_EQ(opening.wager, "Total Wagered           200");
    EXPECT_EQ(opening.totalwon, "Total Won                   150");
    EXPECT_EQ(opening.winlose, "Winning/Losing           -2000");
    EXPECT_EQ(opening.returned, "Returned To Player     % 75");
    EXPECT_EQ(opening.invested, "Total Invested             3000");
    EXPECT_EQ(opening.freespins, "Freespins Won            4");

    const StatisticsTexts slot = statisticsTexts(played, StatisticsMoment::SlotSwitch);
    // After a slot switch only the name and free-spin labels pad differently; the share reads the
    // same.
    EXPECT_EQ(slot.currentplayer, "Current Player   BO");
    EXPECT_EQ(slot.freespins, "Freespins Won     4");
    EXPECT_EQ(slot.returned, "Returned To Player     % 75");
}

TEST(StatisticsTexts, GamesWithoutStakesFormNoShare) {
    const StatisticsValues odd{QString(), 0, 0, 0, 10, 0, 3};
    // 10 won with nothing wagered leaves returned without a value, so no share text is formed.
    EXPECT_FALSE(statisticsTexts(odd, StatisticsMoment::SlotSwitch).returned.has_value());
}

TEST(StatisticsTexts, TheWinOrLossDoesNotOverflowAtTheEdgesOfItsRange) {
    // INT_MAX in the bank less INT_MIN invested is 4294967295, which does not fit in the 32-bit
    // inputs.
    const StatisticsValues edge{QString(), 0, -2147483647 - 1, 1, 0, 2147483647, 1};
    EXPECT_EQ(statisticsTexts(edge, StatisticsMoment::Opening).winlose,
              "Winning/Losing           4294967295");
}

TEST(StatisticsTexts, AfterADeleteEveryCountReadsZeroAndNoShareIsShown) {
    const StatisticsTexts t =
        statisticsTexts({QStringLiteral("x"), 5, 1, 2, 3, 4, 5}, StatisticsMoment::Deleted);
    EXPECT_EQ(t.currentplayer, "Current Player   X");
    EXPECT_EQ(t.games, "Games Played            0");
    EXPECT_EQ(t.winlose, "Winning/Losing           0");
    EXPECT_EQ(t.returned, "Returned To Player     % ");
    EXPECT_EQ(t.freespins, "Freespins Won     0");
}

TEST(SettingsChoices, ValuesFindTheirButtonsAndOthersFindNone) {
    // buttonFor gives the index of a value in the list, or no value when the list lacks it.
    EXPECT_EQ(buttonFor(kSpeedValues, 1), 0);
    EXPECT_EQ(buttonFor(kSpeedValues, 10), 4);
    EXPECT_EQ(buttonFor(kSpeedValues, 3), std::nullopt);
    EXPECT_EQ(buttonFor(kPayoutValues, 3), 2);
    EXPECT_EQ(buttonFor(kPayoutValues, 1), std::nullopt);
}

TEST(SettingsChoices, OneMatchingDimensionIsEnoughToRefuseTheLargeScreen) {
    // Among these sizes only 1024 by 768 is true; matching a single dimension, as 1024 by 600
    // does, gives false.
    EXPECT_TRUE(needsLargeScreenSwitch(1024, 768));
    EXPECT_FALSE(needsLargeScreenSwitch(800, 600));
    EXPECT_FALSE(needsLargeScreenSwitch(1024, 600));
    EXPECT_FALSE(needsLargeScreenSwitch(800, 480));
}

} // namespace
} // namespace tarvos::options
