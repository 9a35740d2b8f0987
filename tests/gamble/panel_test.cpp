// Opening the gamble panel and collecting: the amount at risk, bank, total, the meters and the locks.
#include <functional>

#include <QAction>

#include "gamble_fixture.h"
#include "window/core/amount.h"

namespace tarvos::gamble::testing {
namespace {

using spin::testing::kWin29;
using support::ProgramEnded;

// Adds nothing to GambleFixture; the panel tests share its offer, open and draw helpers under this
// suite name.
class GamblePanel : public GambleFixture {};

TEST_F(GamblePanel, OpeningStakesTheWinOutOfBankAndLocksTheGame) {
    offer(250);
    // The timers and a flasher are set going first, so the checks below show that opening stops
    // and hides them rather than finding them idle.
    w().tmrlineflash.start();
    w().Timerscatters.start();
    w().Timer4.start();
    w().Timerwincounter.start();
    w().flasher[7]->show();
    // Cleared here so the list checked below holds only the sound that opening plays.
    fakes.sound.clear();
    open();

    Tarvos &t = w();
    // offer left bank at 10250 with the win already counted; opening moves the 250 out of bank
    // into atrisk, giving 10000, while total keeps the 250.
    EXPECT_EQ(t.gamble.atrisk, 250);
    EXPECT_EQ(t.profile.bank, 10000);
    EXPECT_EQ(t.profile.total, 250);
    EXPECT_EQ(t.PANELBANK->caption(), "10000");
    EXPECT_EQ(t.Lblcredit->caption(), amount::dollars(10000));
    EXPECT_EQ(t.LABWIN->caption(), "250");
    EXPECT_EQ(t.lblwin->caption(), amount::dollars(250));
    EXPECT_EQ(t.risklab->caption(), "At Risk  250");
    // A colour bet pays twice the stake and a suit bet four times, so a stake of 250 shows 500 and
    // 1000.
    EXPECT_EQ(t.lblblackred->caption(), "Black/Red Win = 500");
    EXPECT_EQ(t.lblsuit->caption(), "Suit Win = 1000");
    EXPECT_TRUE(shown(t.lblblackred));
    EXPECT_TRUE(shown(t.lblsuit));
    EXPECT_EQ(sounds(), std::vector<int>{126});
    // The card holder shows picture 5 of the card list, and suit bets 1 to 4 show pictures 6 to 9.
    EXPECT_TRUE(samePicture(t.piccardholder->picture(), t.imagelistcards.picture(5)));
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(samePicture(t.suitbet[k]->picture(), t.imagelistcards.picture(5 + k))) << k;
    for (int id = 1; id <= 15; ++id)
        EXPECT_TRUE(t.flasher[id]->isHidden()) << id;
    for (auto *timer : {&t.tmrlineflash, &t.Timerscatters, &t.Timer4, &t.Timerwincounter})
        EXPECT_FALSE(timer->isEnabled());
    EXPECT_FALSE(t.doublebutton->isEnabled());
    EXPECT_TRUE(t.betred->isEnabled());
    EXPECT_TRUE(t.betblack->isEnabled());
    EXPECT_TRUE(t.cancelbet->isEnabled());
    EXPECT_TRUE(t.gamblewin->isHidden());
    EXPECT_TRUE(t.gamblelose->isHidden());
    // Only the game's own buttons lock; the banknote and autoplay controls stay usable with the
    // panel open.
    expectGameButtons(false);
    EXPECT_TRUE(t.notes->isEnabled());
    EXPECT_TRUE(t.autoplayon->isEnabled());
}

TEST_F(GamblePanel, CollectingAtOnceGivesTheStakeBackAndAddsNothingToTotal) {
    offer(250);
    open();
    // Cleared so only the collect sound, 105, is left to check.
    fakes.sound.clear();
    w().cancelbet->click();

    EXPECT_TRUE(w().pandouble->isHidden());
    EXPECT_FALSE(w().doublebutton->isEnabled());
    // The 250 at risk goes back onto the 10000 left by opening; total stays at 250 because the win
    // was counted before the offer.
    EXPECT_EQ(w().profile.bank, 10250);
    EXPECT_EQ(w().profile.total, 250);
    EXPECT_EQ(w().PANELBANK->caption(), "10250");
    EXPECT_EQ(w().LABWIN->caption(), "250");
    EXPECT_EQ(w().lblwin->caption(), amount::dollars(250));
    EXPECT_EQ(sounds(), std::vector<int>{105});
    expectGameButtons(true);
}

TEST_F(GamblePanel, ASeriesTotalIsStakedInsteadOfTheLastFreeGamesWinAndTotalGainsOnlyWhatTheDrawsWon) {
    // A series of total 600 whose last free game won 40; the series' wins are in total already.
    struct Case {
        i32 lastcollected, thiswin, staked;
        int wonColourBets;
        i32 bankAfter, totalGain;
    };
    // Worked case: a series total of 600 is staked instead of the last game's 40, leaving bank
    // 4400; one won colour bet makes 1200, so collecting gives 5600 and total gains 1200 - 600 =
    // 600; two make 2400, bank 6800 and a gain of 1800. With no series the game's win of 250 is
    // staked, and one won bet gives 4750 + 500 = 5250.
    for (const Case c : {Case{600, 40, 600, 0, 5000, 0}, Case{600, 40, 600, 1, 5600, 600},
                         Case{600, 40, 600, 2, 6800, 1800}, Case{0, 0, 0, 0, 5000, 0},
                         Case{0, 250, 250, 1, 5250, 250}}) {
        SCOPED_TRACE(::testing::Message() << c.lastcollected << " / " << c.thiswin << ", won " << c.wonColourBets);
        // Each pass reuses the same window, the previous pass's collect having closed the panel,
        // so every value the stake depends on is set afresh.
        w().game.thiswin = c.thiswin;
        w().gamble.lastcollected = c.lastcollected;
        w().profile.bank = 5000;
        w().profile.total = 0;
        w().doublebutton->setEnabled(true);
        open();
        EXPECT_EQ(w().gamble.atrisk, c.staked);
        // Opening zeroes the series total once it has staked it.
        EXPECT_EQ(w().gamble.lastcollected, 0);
        EXPECT_EQ(w().profile.bank, 5000 - c.staked);
        EXPECT_EQ(w().risklab->caption(), QStringLiteral("At Risk  %1").arg(c.staked));
        EXPECT_EQ(w().lblsuit->caption(), QStringLiteral("Suit Win = %1").arg(4 * c.staked));
        for (int n = 0; n < c.wonColourBets; ++n)
            draw(w().betred, 1);
        w().cancelbet->click();
        EXPECT_EQ(w().profile.bank, c.bankAfter);
        EXPECT_EQ(w().profile.total, c.totalGain);
    }
}

TEST_F(GamblePanel, AClosingWithASeriesTotalAtRiskBooksWhatCollectingBooks) {
    // A series total of 600, its last free game 40; total 1000 already holds the series' wins.
    for (int wonColourBets : {0, 1}) {
        SCOPED_TRACE(wonColourBets);
        // The previous pass ended the program through queryUnload, so each pass needs a fresh
        // window on the same store.
        restart();
        w().game.thiswin = 40;
        w().gamble.lastcollected = 600;
        w().profile.bank = 5600;
        w().profile.total = 1000;
        w().doublebutton->setEnabled(true);
        open();
        for (int n = 0; n < wonColourBets; ++n)
            draw(w().betred, 3);
        // Unloading with the panel open stores what a collect would: 5000 + 1200 = 6200 bank and
        // 1000 + 600 total after a won draw, or the stake back as 5600 with total unchanged.
        EXPECT_THROW(w().queryUnload(), ProgramEnded);
        EXPECT_EQ(stored("bank"), wonColourBets ? "6200" : "5600");
        EXPECT_EQ(stored("total"), wonColourBets ? "1600" : "1000");
    }
}

TEST_F(GamblePanel, AWonGameOffersTheGambleAndTheNextGameWithdrawsIt) {
    stops(kWin29);
    w().play[1]->press();
    ASSERT_TRUE(w().doublebutton->isEnabled());
    // A second, losing game takes the offer away before the player has used it.
    stops(spin::testing::kLose);
    w().play[1]->press();
    EXPECT_FALSE(w().doublebutton->isEnabled());
    EXPECT_TRUE(w().pandouble->isHidden());
}

TEST_F(GamblePanel, OpeningInTheMiddleOfALineShowingLeavesNoLineDrawnNorMarkerHidden) {
    stops(kWin29);
    w().play[1]->press();
    // Waits on the fake clock until the first segment of a winning line is drawn, so the panel
    // opens part way through the showing.
    ASSERT_TRUE(runUntil([&] { return w().Lineflash[1]->isVisible(); }, 2000)) << "a line is on show";
    open();
    fakes.clock.advance(1000); // the stopped flash draws nothing more
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(w().Lineflash[i]->isVisible()) << "segment " << i;
    // Every marker from 1 to 26 must be left showing, none hidden by the interrupted flash.
    for (int n = 1; n <= 26; ++n)
        EXPECT_FALSE(w().lin[n]->isHidden()) << "marker " << n;
}

TEST_F(GamblePanel, AClickOnTheOfferWhileTheWonGameStillClosesIsDropped) {
    // Tries the offer at every pass of events until it is enabled, as a quick player would.
    std::function<void()> tryOffer = [&] {
        // Reposts itself until the offer is enabled and clicks on the first pass where it is,
        // which may fall while the won game is still finishing.
        if (w().doublebutton->isEnabled())
            w().doublebutton->click();
        else
            fakes.clock.post(tryOffer);
    };
    // Posted before the press, so the tries run in the event passes the game makes while it plays.
    fakes.clock.post(tryOffer);
    stops(kWin29);
    w().play[1]->press();

    // The early click opened nothing: the panel stays hidden and the offer is still there to take.
    EXPECT_TRUE(w().pandouble->isHidden());
    EXPECT_TRUE(w().doublebutton->isEnabled()) << "the offer still stands";
    // The stake of 25 paid for the game and the win of 29 is in bank.
    EXPECT_EQ(w().profile.bank, 10000 - 25 + 29);
    open();
    // The offer opened normally afterwards stakes the game's win of 29.
    EXPECT_EQ(w().gamble.atrisk, 29);
    expectGameButtons(false);
}

TEST_F(GamblePanel, EveryEndWithThePanelOpenAfterAWonDrawStoresWhatACollectStores) {
    const auto wonDraw = [&] {
        offer(250);
        open();
        draw(w().betred, 1); // 500 at risk
    };
    wonDraw();
    // Reference run: collect, then unload, to learn what a collect stores.
    w().cancelbet->click();
    EXPECT_THROW(w().queryUnload(), ProgramEnded);
    const std::string collectedBank = stored("bank");
    const std::string collectedTotal = stored("total");
    // The won draw made 500 at risk, so bank is 10000 + 500 and total 250 + 250.
    EXPECT_EQ(collectedBank, "10500");
    EXPECT_EQ(collectedTotal, "500"); // the win of 250 once more

    struct End {
        const char *name;
        std::function<void(Tarvos &)> run;
    };
    const End ends[] = {
        {"close box, termination signal", [](Tarvos &t) { t.queryUnload(); }},
        {"&exit, whose steps run twice", [](Tarvos &t) { t.mnuexitClick(); }},
        {"display gone", [](Tarvos &t) { t.endWithoutDisplay(); }},
        {"session end", [](Tarvos &t) { t.saveForSessionEnd(); }},
        {"session end, then its close",
         [](Tarvos &t) {
             t.saveForSessionEnd();
             t.queryUnload();
         }},
    };
    for (const End &end : ends) {
        SCOPED_TRACE(end.name);
        // The stored keys are overwritten first, so a match below can only come from what this end
        // wrote.
        fakes.settings.setValue("tarvos", "player1", "bank", "none");
        fakes.settings.setValue("tarvos", "player1", "total", "none");
        restart();
        wonDraw();
        // Some ends throw ProgramEnded and others return, so either outcome is accepted and only
        // the store is checked.
        try {
            end.run(w());
        } catch (const ProgramEnded &) {
        }
        EXPECT_EQ(stored("bank"), collectedBank);
        EXPECT_EQ(stored("total"), collectedTotal);
    }
}

TEST_F(GamblePanel, ASessionSaveCreditsTheStakeYetLeavesTheGambleOpen) {
    offer(250);
    open();
    w().saveForSessionEnd();
    // The session save books the 250 at risk into the stored bank while the window keeps it
    // staked.
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), "10250");
    EXPECT_EQ(w().gamble.atrisk, 250);
    EXPECT_EQ(w().profile.bank, 10000);
    w().cancelbet->click();
    EXPECT_THROW(w().queryUnload(), ProgramEnded);
    // Collecting and closing afterwards stores 10250 again, not 10500: the stake is not counted
    // twice.
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), "10250");
}

TEST_F(GamblePanel, ClosingAfterALostDrawOrACollectOwesNothingMore) {
    // The second pass reuses the window left by the first, since offer sets every value it depends
    // on.
    for (bool lose : {true, false}) {
        offer(250);
        open();
        if (lose)
            draw(w().betred, 2);
        else
            w().cancelbet->click();
        // After a lost draw bank holds what opening left; after a collect it holds the stake
        // again. Either way the store must match it.
        const i32 bank = w().profile.bank;
        w().saveForSessionEnd();
        EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), QString::number(bank)) << lose;
    }
}

TEST_F(GamblePanel, TheBanknoteWhileOpenCountsBankWithoutTheStake) {
    offer(250);
    open();
    w().notes->click();
    // The banknote adds 5000 to the 10000 that bank holds without the stake.
    EXPECT_EQ(w().profile.bank, 15000);
    // Key preview is on again after the banknote, although the panel is still open.
    EXPECT_TRUE(w().KeyPreview());
    w().cancelbet->click();
    // Collecting then adds the 250 at risk on top: 15250.
    EXPECT_EQ(w().profile.bank, 15250);
}

TEST_F(GamblePanel, CollectingPastTheTopOfTheBankFillsItRatherThanLosingTheAmount) {
    offer(250);
    open();
    // 10000 + 2147480000 exceeds the largest i32, 2147483647; collecting clamps bank at that value
    // instead of wrapping.
    w().gamble.atrisk = 2147480000;
    w().cancelbet->click();
    EXPECT_EQ(w().profile.bank, std::numeric_limits<i32>::max());
}

} // namespace
} // namespace tarvos::gamble::testing
