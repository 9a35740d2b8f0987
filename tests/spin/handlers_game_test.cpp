// A paid game played by hand through the bet buttons: texts, meters, statistics, timers, the refusal
// for want of credit, the payout control's re-draw, presses dropped during a game and the close of
// the window inside a game.
#include <gtest/gtest.h>

#include "handlers_fixture.h"
#include "platform/settings.h"

namespace tarvos::spin::testing {
namespace {

using support::ProgramEnded;

// Adds nothing to SpinGame, so each test starts with a payout control that lets every result
// stand, a bank of 10000 and an empty sound log, and scripts its own stops.
class PaidGame : public SpinGame {};

TEST_F(PaidGame, ALosingGameBooksTheStakeAndLeavesNoWin) {
    stops(kLose);
    QString duringLabwin, duringBank;
    // The press returns only once the game is over, so the labels as they stand mid-game are read
    // from inside the animation, 100 ms of virtual time in.
    at(100, [&] {
        duringLabwin = w().LABWIN->text();
        duringBank = w().PANELBANK->text();
    });
    w().play[1]->press();

    EXPECT_EQ(duringLabwin, "Good Luck");
    // Expected bank: play[1] bets 1 on each of 25 lines, so the stake is 25 and 10000 - 25 = 9975.
    EXPECT_EQ(duringBank, "9975"); // the stake is shown taken while the reels turn
    EXPECT_EQ(w().LABWIN->text(), "No Win");
    EXPECT_EQ(w().lblwin->text(), "");
    EXPECT_EQ(w().lbllast->text(), "25");
    EXPECT_EQ(w().PANELBANK->text(), "9975");
    EXPECT_EQ(w().profile.bank, 9975);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().profile.wager, 25);
    EXPECT_EQ(w().profile.total, 0);
    EXPECT_EQ(w().game.thiswin, 0);
    EXPECT_FALSE(w().doublebutton->isEnabled());
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_FALSE(w().tmrcounttimes.isEnabled());
    // After a loss Timer4 still runs, while the win counter, autoplay and scatter timers stay off.
    EXPECT_TRUE(w().Timer4.isEnabled());
    EXPECT_FALSE(w().Timerscatters.isEnabled());
    EXPECT_TRUE(w().autoplayon->isEnabled());
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(w().play[n]->isEnabled()) << n;
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(w().payline[n]->isEnabled()) << n;
    EXPECT_TRUE(w().COINSIN->isEnabled());
    EXPECT_TRUE(w().notes->isEnabled());
    // All 26 line buttons are on show after the game but stay disabled.
    for (int n = 1; n <= 26; ++n) {
        EXPECT_FALSE(w().lin[n]->isEnabled()) << n;
        EXPECT_FALSE(w().lin[n]->isHidden()) << n;
    }
    // Nothing left in the script means the game took exactly its five stops and no payout draw.
    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_FALSE(w().gameInProgress());
}

TEST_F(PaidGame, AWinningGameCreditsTheWinAndOffersTheGamble) {
    stops(kWin29);
    w().play[1]->press();

    // The bank holds the win at once: 10000 - 25 + 29 = 10004, while the panel still shows 9975.
    EXPECT_EQ(w().profile.bank, 10000 - 25 + 29);
    EXPECT_EQ(w().PANELBANK->text(), "9975"); // until the win counter has rolled the win up
    EXPECT_EQ(w().profile.total, 29);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().game.thiswin, 29);
    EXPECT_EQ(w().wincount.countstep, 1);
    EXPECT_TRUE(w().doublebutton->isEnabled());
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    EXPECT_TRUE(w().tmrlineflash.isEnabled());
    EXPECT_TRUE(w().Timer4.isEnabled());
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_EQ(w().game.currentline, 26); // the line flash starts from the lowest winning line

    // Enough virtual time for Timerwincounter to roll the panel up by the 29 won, from 9975 to
    // 10004.
    fakes.clock.advance(20000);
    EXPECT_EQ(w().PANELBANK->text(), "10004");
    EXPECT_EQ(w().LABWIN->text(), "29");
}

TEST_F(PaidGame, TheNextGameWithdrawsTheGambleOffer) {
    stops(kWin29);
    w().play[1]->press();
    ASSERT_TRUE(w().doublebutton->isEnabled());
    stops(kLose);
    bool offered = true;
    // Sampled 50 ms into the second game, so the offer is shown withdrawn once the game starts,
    // not only after it ends.
    at(50, [&] { offered = w().doublebutton->isEnabled(); });
    w().play[1]->press();
    EXPECT_FALSE(offered);
    EXPECT_FALSE(w().doublebutton->isEnabled());
}

TEST_F(PaidGame, ARefusedPressSoundsEvenWithSoundOffAndEndsAutoplay) {
    // The stored value -1 keeps the one-time notice away, so the refusal's sound is the only one
    // played.
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    w().profile.soundonoff = 0;
    // A bank of 100 is 25 credits short of the stake of 125.
    w().profile.bank = 100;
    w().stake.betperline = 5; // play(4): a stake of 125 on 25 lines
    w().LABWIN->setCaption("No Win");
    // These fields are set to non-zero values so the test can see that the start-of-game resets
    // run even though the game is then refused.
    w().autoplay.counttimes = 7;
    w().frames.wildframe = 3;
    w().frames.multframe = 14;
    w().gamble.lastcollected = 400;
    w().gamble.atrisk = 9;
    w().series.freespinwin = 12;
    w().wincount.countvalue = 5;

    w().autoplayonClick(); // presses play(4), which the credit does not cover

    EXPECT_EQ(sounds(), std::vector<int>{117});
    EXPECT_FALSE(w().pannomoney->isHidden());
    EXPECT_EQ(w().autoplay.autoplaymode, 0);
    EXPECT_FALSE(w().autoplayon->isHidden());
    EXPECT_TRUE(w().autoplayon->isEnabled());
    EXPECT_TRUE(w().autoplayoff->isHidden());
    EXPECT_TRUE(w().mnuplayer->isEnabled());
    EXPECT_TRUE(w().mnuabout->isEnabled());
    EXPECT_TRUE(w().mnuptble->isEnabled());
    EXPECT_TRUE(w().Mnupaylines->isEnabled());
    EXPECT_TRUE(w().KeyPreview());
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(w().play[n]->isEnabled()) << n;
    EXPECT_TRUE(w().COINSIN->isEnabled());
    EXPECT_TRUE(w().notes->isEnabled());
    // The resets of a paid game's start are made; the last game's texts stay.
    EXPECT_EQ(w().stake.betperline, 5);
    // counttimes, the frame and gamble fields, freespinwin and countvalue are back at 0, while
    // betperline keeps the 5 that was set.
    EXPECT_EQ(w().autoplay.counttimes, 0);
    EXPECT_EQ(w().frames.wildframe, 0);
    EXPECT_EQ(w().frames.multframe, 0);
    EXPECT_EQ(w().gamble.lastcollected, 0);
    EXPECT_EQ(w().gamble.atrisk, 0);
    EXPECT_EQ(w().series.freespinwin, 0);
    EXPECT_EQ(w().wincount.countvalue, 0);
    EXPECT_EQ(w().LABWIN->text(), "No Win");
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().profile.bank, 100);
}

TEST_F(PaidGame, ABankEqualToTheStakeIsEnoughAndOneCreditLessIsNot) {
    // A bank that exactly covers the stake plays, leaving 0.
    w().profile.bank = 25;
    stops(kLose);
    w().play[1]->press();
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().profile.bank, 0);

    w().profile.bank = 24;
    // One credit short: no stops are queued, the press is refused, the game count stays at 1 and
    // the no-money panel shows.
    w().play[1]->press();
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_FALSE(w().pannomoney->isHidden());
}

TEST_F(PaidGame, TheBetButtonsSetTheirBets) {
    // Index 0 is unused, so bets[button] lines up with play[button]; for button 6, lbllast reads
    // 25 * 20 = 500.
    const std::array<int, 7> bets{0, 1, 2, 3, 5, 10, 20};
    for (int button = 1; button <= 6; ++button) {
        stops(kLose);
        w().play[button]->press();
        EXPECT_EQ(w().stake.betperline, bets[button]) << button;
        EXPECT_EQ(w().lbllast->text(), QString::number(25 * bets[button])) << button;
    }
}

TEST_F(PaidGame, ADiscardedBigWinIsRedrawnAndOnlyTheStandingStopsTurn) {
    // With passes of events taking no time, the elapsed time is the frame pauses alone.
    fakes.clock.setPassCostMs(0);
    // A machinepay other than 1 turns the payout draw on, so each evaluated result takes one more
    // draw.
    w().profile.machinepay = 5;
    stops(kBig64);
    draws({2}); // the payout draw throws the win of 64 away (above twice the stake of 25)
    stops(kLose);
    draws({3}); // a result of 0 stands whatever the draw
    const auto start = fakes.clock.nowMs();
    w().play[1]->press();

    // Two draws of stops: the discarded big win and the losing re-draw that stands.
    EXPECT_EQ(w().drawsthisgame, 2);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().profile.wager, 25);
    EXPECT_EQ(w().profile.total, 0);
    EXPECT_EQ(w().profile.bank, 9975);
    EXPECT_EQ(w().game.thiswin, 0);
    EXPECT_EQ(w().LABWIN->text(), "No Win");
    for (int n = 1; n <= 5; ++n) {
        // Each stop is 1875 twips of strip and the widget sits at a fifteenth of that: a stop of 2
        // gives -3750 and -250.
        EXPECT_EQ(w().reeltop[n], -1875 * kLose[n - 1]) << n;
        EXPECT_EQ(w().reel(n)->y(), -125 * kLose[n - 1]) << n;
    }
    // One animation at speed 1: its frame pauses add up to 334 ms.
    EXPECT_EQ(fakes.clock.nowMs() - start, 334);
    EXPECT_EQ(fakes.random.remaining(), 0u);
}

TEST_F(PaidGame, EveryDrawClearsTheLastGamesPresentationBeforeTheReelsTurn) {
    // The same check runs for a paid game, then for a game inside a free-spin series.
    for (const bool freegame : {false, true}) {
        // What the last game's display left on show.
        for (int id = 1; id <= 15; ++id) {
            w().flasher[id]->setPicture(w().ImageList1.picture(3));
            w().flasher[id]->show();
        }
        for (int n = 1; n <= 26; ++n)
            w().lin[n]->hide();
        for (int n = 1; n <= 6; ++n)
            w().Lineflash[n]->setVisible(true);
        for (platform::Timer *t :
             {&w().tmrlineflash, &w().Timerscatters, &w().Timer4, &w().timerwild, &w().Timerrespin})
            t->start();
        w().doublebutton->setEnabled(true);
        w().pannomoney->show();
        if (freegame) {
            w().series.freespinmode = -1;
            w().series.freespins = 11;
            w().series.freespinsplayed = 1;
        }
        stops(kLose);
        // In the free-spin series, the game is scripted with one more draw after its stops.
        if (freegame) draws({20});

        bool cleared = false;
        at(10, [&] { // inside the animation, once the draw has been evaluated
            // Cleared flashers must hold picture 13 of ImageList1 and be hidden.
            const QImage empty = w().ImageList1.picture(13).toImage();
            cleared = !w().doublebutton->isEnabled() && w().pannomoney->isHidden() &&
                      !w().tmrlineflash.isEnabled() && !w().Timerscatters.isEnabled() &&
                      !w().Timer4.isEnabled() && !w().timerwild.isEnabled() && !w().Timerrespin.isEnabled();
            for (int id = 1; id <= 15; ++id)
                cleared =
                    cleared && w().flasher[id]->isHidden() && w().flasher[id]->picture().toImage() == empty;
            for (int n = 1; n <= 26; ++n)
                cleared = cleared && !w().lin[n]->isHidden();
            for (int n = 1; n <= 6; ++n)
                cleared = cleared && !w().Lineflash[n]->isVisible();
        });
        w().play[1]->press();
        EXPECT_TRUE(cleared) << (freegame ? "free game" : "paid game");
        // After each game lineindex stands at 27, one past the 26 lines.
        EXPECT_EQ(w().lineindex, 27);
    }
}

TEST_F(PaidGame, APressDuringAGameIsDroppedAndTheCommandsWait) {
    stops(kLose);
    bool running = false;
    at(100, [&] {
        running = w().gameInProgress();
        w().play[2]->press(); // would draw five more stops and fail the script
        w().play[1]->setEnabled(true);
        // Had play[6] gone through it would have set a bet of 20; betperline staying at 1 shows
        // that this press was dropped too.
        w().play[6]->press();
    });
    w().play[1]->press();
    EXPECT_TRUE(running);
    EXPECT_FALSE(w().gameInProgress());
    EXPECT_EQ(w().stake.betperline, 1);
    EXPECT_EQ(w().profile.games, 1);
    // Only the first game's five stops were asked for.
    EXPECT_EQ(fakes.random.asked.size(), 5u);
}

TEST_F(PaidGame, ClosingDuringTheAnimationCreditsTheStandingWinBeforeTheSave) {
    stops(kWin29);
    // The close is requested inside the animation; the end of the program surfaces as ProgramEnded
    // thrown out of the press.
    at(100, [&] { w().queryUnload(); });
    EXPECT_THROW(w().play[1]->press(), ProgramEnded);
    // The saved values hold the stake taken and the 29 won, and count the game.
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), "10004");
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "total"), "29");
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "games"), "1");
}

TEST_F(PaidGame, ClosingInTheAwardWaitCreditsTheAwardingWin) {
    stops(kThreeScatters);
    // The close comes 1000 ms in, and the three-scatter win of 140 is still in the saved bank:
    // 10000 - 25 + 140.
    at(1000, [&] { w().queryUnload(); });
    EXPECT_THROW(w().play[1]->press(), ProgramEnded);
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), QString::number(10000 - 25 + 140));
}

TEST_F(PaidGame, ClosingBetweenTwoFreeGamesCreditsTheSeriesTotal) {
    stops(kThreeScatters);
    draws({1}); // background
    w().play[1]->press();
    ASSERT_EQ(w().series.freespinwin, 140);
    // The close is requested directly, after the press has returned with free games still to come.
    EXPECT_THROW(w().queryUnload(), ProgramEnded);
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), QString::number(10000 - 25 + 140));
}

TEST_F(PaidGame, ClosingAfterTheGameOwesNothingMore) {
    stops(kWin29);
    w().play[1]->press();
    EXPECT_THROW(w().mnuexitClick(), ProgramEnded); // runs the exit steps twice
    // The saved bank is still 10004, so running the exit steps a second time credits nothing more.
    EXPECT_EQ(fakes.settings.value("tarvos", "player1", "bank"), "10004");
}

} // namespace
} // namespace tarvos::spin::testing
