// A free-spin series on the game window: the award with its wait, the free games started by the
// next-free-game timer, the multiplier, a retrigger, the series total and the end of the series, by
// hand and under autoplay.
#include <gtest/gtest.h>

#include <QStringList>

#include "handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

QString remaining(int n) {
    return QStringLiteral("     Freespins Remaining =  ") + QString::number(n);
}

class FreeSpinSeries : public SpinGame {
protected:
    void SetUp() override {
        SpinGame::SetUp();
        w().profile.soundonoff = -1;
        // Every text that spinsleft shows, also those shown only inside a game's passes of events.
        fakes.clock.startTimer(5, [this] {
            const QString t = w().spinsleft->isHidden() ? QStringLiteral("<hidden>") : w().spinsleft->text();
            if (captions.isEmpty() || captions.back() != t) captions.push_back(t);
        });
    }

    // Queues a free game: its stops, then the multiplier draw 1..25.
    void freegame(const std::array<int, 5> &s, int multiplierdraw) {
        stops(s);
        draws({multiplierdraw});
    }

    // The paid game that awards 10 free games with a win of 140.
    void awardTen() {
        stops(kThreeScatters);
        draws({1}); // the background sound 124
        w().play[1]->press();
    }

    bool seriesOver() { return w().series.freespinmode == 0; }

    QStringList captions;
};

TEST_F(FreeSpinSeries, ThreeScattersAwardTenFreeGamesAfterTheWait) {
    const auto start = fakes.clock.nowMs();
    bool waiting = false;
    at(1500, [&] { waiting = w().gameInProgress() && w().series.freespinmode == 0; });
    awardTen();
    EXPECT_TRUE(waiting);
    EXPECT_GE(fakes.clock.nowMs() - start, 334 + 2000);

    EXPECT_EQ(w().series.freespinmode, -1);
    EXPECT_EQ(w().series.freespins, 11);
    EXPECT_EQ(w().series.freespinsplayed, 1);
    EXPECT_EQ(w().series.freespinwin, 140);
    EXPECT_EQ(w().profile.howmanyspins, 1);
    EXPECT_EQ(w().profile.bank, 9975); // the awarding win goes to the series total
    EXPECT_EQ(w().spinsleft->text(), "  Freegames Won = 10");
    EXPECT_EQ(w().LABWIN->text(), "140");
    EXPECT_EQ(w().Lblcurrentwin->text(), "140");
    EXPECT_FALSE(w().doublebutton->isEnabled());
    EXPECT_TRUE(w().doublebutton->isHidden());
    EXPECT_TRUE(w().LABLASTBET->isHidden());
    EXPECT_FALSE(w().LABTHISWIN->isHidden());
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(w().play[n]->isHidden());
    EXPECT_TRUE(w().autoplayon->isHidden());
    EXPECT_FALSE(w().mnuplayer->isEnabled());
    EXPECT_FALSE(w().KeyPreview());
    EXPECT_TRUE(w().tmrcounttimes.isEnabled());
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    const auto played = sounds();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[played.size() - 2], 123);
    EXPECT_EQ(played.back(), 124);
    EXPECT_TRUE(fakes.sound.plays().back().loop);
}

// The award wait counts three changes of the whole-seconds clock from the award sound, so it lasts
// between two and three seconds wherever in a second the sound falls.
class AwardWait : public FreeSpinSeries, public ::testing::WithParamInterface<int> {};

TEST_P(AwardWait, LastsBetweenTwoAndThreeSecondsFromTheAwardSound) {
    fakes.clock.advance(GetParam()); // where in a second the game, and so the award sound, falls
    std::int64_t soundAt = -1, awardedAt = -1;
    fakes.clock.startTimer(1, [&] {
        const std::vector<int> played = sounds();
        if (soundAt < 0 && !played.empty() && played.back() == awardsound) soundAt = fakes.clock.nowMs();
        if (soundAt >= 0 && awardedAt < 0 && w().series.freespinmode == -1) awardedAt = fakes.clock.nowMs();
    });
    awardTen();
    ASSERT_GE(soundAt, 0);
    ASSERT_GE(awardedAt, 0);
    // The wait ends at the third change of whole seconds after the sound; the scatters turning in the
    // meantime hold the window for up to 150 ms a frame, so the end is seen up to one frame late.
    const std::int64_t untilThirdSecond = (soundAt / 1000 + 3) * 1000 - soundAt;
    EXPECT_GE(awardedAt - soundAt, untilThirdSecond);
    EXPECT_LT(awardedAt - soundAt, untilThirdSecond + 200);
}

INSTANTIATE_TEST_SUITE_P(AtEveryPhaseOfASecond, AwardWait, ::testing::Values(0, 250, 500, 750, 990));

TEST_F(FreeSpinSeries, TenFreeGamesFollowWithTheMultiplierOnlyWhereAWildIsInView) {
    awardTen();
    const auto before = sounds().size();
    freegame(kWild8, 1); // a wild in view: 8 x 10
    freegame(kWin29, 1); // no wild in view: the draw of 10 is not applied
    for (int n = 3; n <= 9; ++n)
        freegame(kLose, 20);
    freegame(kWild8, 25); // 8 x 2
    ASSERT_TRUE(runUntil([&] { return seriesOver(); }, 120000));
    fakes.clock.advance(10); // the next tick of the caption recorder

    QStringList expected{"  Freegames Won = 10"};
    for (int n = 9; n >= 0; --n)
        expected << remaining(n);
    expected << "Freespins Completed          ";
    EXPECT_EQ(captions.mid(captions.indexOf("  Freegames Won = 10")), expected);

    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_EQ(w().series.freespinwin, 140 + 80 + 29 + 16);
    EXPECT_EQ(w().profile.total, 140 + 80 + 29 + 16);
    EXPECT_EQ(w().profile.games, 1); // free games are not paid games
    EXPECT_EQ(w().profile.wager, 25);
    EXPECT_EQ(sounds().size(), before); // free games are silent: the background runs on

    // Ended by hand: only the collect button acts, and nothing is credited yet.
    EXPECT_EQ(w().profile.bank, 9975);
    EXPECT_EQ(w().LABWIN->text(), "265");
    EXPECT_EQ(w().lblwin->text(), "$ 2.65");
    EXPECT_EQ(w().Lblcurrentwin->text(), "16");
    EXPECT_FALSE(w().takewin->isHidden());
    EXPECT_TRUE(w().takewin->isEnabled());
    fakes.clock.advance(30000);
    EXPECT_EQ(w().profile.bank, 9975);
    EXPECT_EQ(w().spinsleft->text(), "Freespins Completed          ");

    w().takewin->press();
    EXPECT_EQ(w().profile.bank, 9975 + 265);
    EXPECT_EQ(w().series.freespins, 0);
}

TEST_F(FreeSpinSeries, EachFreeGameWaitsFiftyTicksAfterThePreviousClose) {
    awardTen();
    freegame(kLose, 20);
    const auto closed = fakes.clock.nowMs();
    ASSERT_TRUE(runUntil([&] { return w().series.freespinsplayed == 2; }, 20000));
    // 51 ticks of 100 ms at least; the line flash's holds make the ticks come late, never early.
    EXPECT_GE(fakes.clock.nowMs() - closed, 5100);
    EXPECT_LT(fakes.clock.nowMs() - closed, 12000);
}

TEST_F(FreeSpinSeries, AnAwardInTheFifthFreeGameAddsTwentyGames) {
    awardTen();
    for (int n = 1; n <= 4; ++n)
        freegame(kLose, 20);
    freegame(kFourScatters, 25); // wilds in view: 265 x 2
    draws({2});                  // the new background, 127
    ASSERT_TRUE(runUntil([&] { return w().series.freespinsplayed == 6; }, 60000));
    EXPECT_EQ(w().spinsleft->text(), "  Freegames Won = 20");
    EXPECT_EQ(w().series.freespins, 31);
    EXPECT_EQ(w().profile.howmanyspins, 2);
    EXPECT_EQ(w().series.freespinwin, 140 + 530);
    EXPECT_EQ(sounds().back(), 127);

    for (int n = 1; n <= 25; ++n)
        freegame(kLose, 20);
    ASSERT_TRUE(runUntil([&] { return seriesOver(); }, 300000));
    fakes.clock.advance(10); // the next tick of the caption recorder
    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_EQ(w().series.freespinsplayed, 31);
    const int from = captions.indexOf("  Freegames Won = 20");
    ASSERT_GE(from, 0);
    EXPECT_EQ(captions[from + 1], remaining(24));
    EXPECT_EQ(captions.back(), "Freespins Completed          ");
    EXPECT_EQ(captions[captions.size() - 2], remaining(0));
    EXPECT_EQ(w().LABWIN->text(), "670");
}

TEST_F(FreeSpinSeries, UnderAutoplayTheSeriesIsCollectedAndPaidGamesGoOn) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kThreeScatters);
    draws({1});
    freegame(kWin29, 3);
    for (int n = 2; n <= 10; ++n)
        freegame(kLose, 20); // each follows the one before at once
    stops(kWin29);           // the next paid game, at once after the last free game lost
    w().autoplayonClick();
    const auto awarded = fakes.clock.nowMs();

    ASSERT_TRUE(runUntil([&] { return w().profile.games == 2; }, 60000));
    // Nine pauses of 5 seconds would take more than 45 seconds: the losing free games took none.
    EXPECT_LT(fakes.clock.nowMs() - awarded, 30000);
    fakes.clock.runPending();
    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_EQ(w().profile.bank, 10000 - 25 + 140 + 29 - 25 + 29);
    EXPECT_EQ(w().series.freespinmode, 0);
    EXPECT_EQ(w().series.freespinwin, 0);
    EXPECT_EQ(w().autoplay.autoplaymode, 10);
    EXPECT_FALSE(w().autoplayoff->isHidden());
    EXPECT_TRUE(w().takewin->isHidden());
    EXPECT_FALSE(w().mnuplayer->isEnabled());
    EXPECT_TRUE(w().tmrautospin.isEnabled()); // the paid game won: the next waits for its pause
}

TEST_F(FreeSpinSeries, NoGameStartsByItselfAfterASeriesCollectedUnderAutoplayIsSwitchedOff) {
    // The ninth free game loses, so the tenth follows at once and the ninth's win counter starts the
    // next-free-game timer inside it; the series then ends with the tenth.
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kThreeScatters);
    draws({1});
    for (int n = 1; n <= 9; ++n)
        freegame(kLose, 20);
    freegame(kWin29, 20);
    w().autoplayonClick();
    ASSERT_TRUE(runUntil([&] { return seriesOver() && w().series.freespins == 0; }, 120000));
    ASSERT_EQ(fakes.random.remaining(), 0u);

    w().autoplayoffClick();
    fakes.clock.advance(30000);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().profile.bank, 10000 - 25 + 140 + 29);
    EXPECT_TRUE(w().spinsleft->isHidden());
}

} // namespace
} // namespace tarvos::spin::testing
