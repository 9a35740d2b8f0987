/*
 * Checks how a finished free-spin series is collected with the take-win button, both played by
 * hand and under autoplay. It also covers a total of zero, a total that would overflow the bank,
 * the focus after collection and a win counter that is still running. TakeWin fixes a profile.
 * Then scriptSeries queues the random draws for a whole series, or endedByHand sets the controls
 * and series record as a hand-played series leaves them, without playing it. expectControls checks
 * one row of the controls' state table, and expectCollected checks everything the collection
 * resets.
 */
#include <limits>

#include <QAction>
#include <QLocale>

#include "display_fixture.h"
#include "windisplay/core/timing.h"
#include "window/core/amount.h"

namespace tarvos {
namespace {

// Formats credits with the current locale's decimal point, as the credit caption shows them.
QString dollars(i32 credits) {
    return amount::dollars(credits, QLocale().decimalPoint());
}

// The controls that the collection of a series switches, as one row of its state table.
struct Controls {
    // Shown and enabled are kept apart because a series hides controls it leaves enabled, as the
    // row before collection shows for the bet and line buttons.
    bool takewinShown, takewinEnabled;
    bool betAndLineShown, betAndLineEnabled;
    bool coinAndNoteShown, coinAndNoteEnabled;
    bool doubleShown, doubleEnabled;
    bool menusEnabled;
    bool keyboard;
    bool autoplayonShown, autoplayoffShown;
};

class TakeWin : public support::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // These are the profile values every test starts from. refreshCreditMeters then brings the
        // bank captions in line with the bank of 1000 before any test reads them.
        w().profile.soundonoff = -1;
        w().profile.winroll = 1;
        w().profile.machinepay = 5;
        w().profile.bank = 1000;
        w().refreshCreditMeters();
    }

    void expectControls(const Controls &c, const char *when) {
        SCOPED_TRACE(when);
        Tarvos &t = w();
        EXPECT_EQ(shown(t.takewin), c.takewinShown);
        EXPECT_EQ(t.takewin->isEnabled(), c.takewinEnabled);
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(shown(t.play[n]), c.betAndLineShown) << "play " << n;
            EXPECT_EQ(t.play[n]->isEnabled(), c.betAndLineEnabled) << "play " << n;
        }
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(shown(t.payline[n]), c.betAndLineShown) << "payline " << n;
            EXPECT_EQ(t.payline[n]->isEnabled(), c.betAndLineEnabled) << "payline " << n;
        }
        for (auto *b : {t.COINSIN, t.notes}) {
            EXPECT_EQ(shown(b), c.coinAndNoteShown) << b->objectName().toStdString();
            EXPECT_EQ(b->isEnabled(), c.coinAndNoteEnabled) << b->objectName().toStdString();
        }
        EXPECT_EQ(shown(t.doublebutton), c.doubleShown);
        EXPECT_EQ(t.doublebutton->isEnabled(), c.doubleEnabled);
        for (QAction *menu : {t.Mnupaylines, t.mnuplayer, t.mnuabout, t.mnuptble})
            EXPECT_EQ(menu->isEnabled(), c.menusEnabled) << menu->objectName().toStdString();
        // Help and exit stay enabled in every row, so they are checked here rather than in
        // Controls.
        EXPECT_TRUE(t.mnuhelp->isEnabled());
        EXPECT_TRUE(t.mnuexit->isEnabled());
        EXPECT_EQ(t.KeyPreview(), c.keyboard);
        EXPECT_EQ(shown(t.autoplayon), c.autoplayonShown);
        EXPECT_EQ(shown(t.autoplayoff), c.autoplayoffShown);
    }

    // The series labels after its collection: LABWIN holds the total, the stake captions are back.
    void expectCollected(i32 total, i32 bank) {
        Tarvos &t = w();
        EXPECT_EQ(t.profile.bank, bank);
        EXPECT_EQ(t.PANELBANK->caption(), QString::number(bank));
        EXPECT_EQ(t.Lblcredit->caption(), dollars(bank));
        EXPECT_EQ(t.LABWIN->caption(), QString::number(total));
        EXPECT_EQ(t.gamble.lastcollected, total);
        EXPECT_EQ(t.series.freespinwin, 0);
        EXPECT_EQ(t.series.freespins, 0);
        EXPECT_EQ(t.series.freespinsplayed, 0);
        EXPECT_EQ(t.series.freespinmode, 0);
        EXPECT_EQ(t.autoplay.autodelay, 50);
        EXPECT_EQ(t.autoplay.keyguard, 0);
        EXPECT_FALSE(t.timerwild.isEnabled());
        EXPECT_TRUE(t.spinsleft->isHidden());
        EXPECT_FALSE(t.LABLASTBET->isHidden());
        EXPECT_FALSE(t.lbllast->isHidden());
        EXPECT_TRUE(t.LABTHISWIN->isHidden());
        EXPECT_TRUE(t.Lblcurrentwin->isHidden());
        // The collection must leave the sound at buffer 112 playing once, not looped.
        const auto sound = fakes.sound.current();
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->wav, t.sounds.buffer(112));
        EXPECT_FALSE(sound->loop) << "the collect sound ends the looped background";
    }

    // A series as its end leaves it by hand, set up without playing it.
    void endedByHand(i32 total, i16 bet = 1) {
        Tarvos &t = w();
        t.stake.betperline = bet;
        // The completed caption of spinsleft, the hidden controls and the running timerwild match
        // what a real series shows before collection in the first test.
        t.series = Series{0, 11, 11, total, 3};
        t.spinsleft->show();
        t.spinsleft->setCaption(QStringLiteral("Freespins Completed          "));
        for (int n = 1; n <= 6; ++n)
            t.play[n]->hide();
        for (int n = 1; n <= 5; ++n)
            t.payline[n]->hide();
        for (auto *b : {t.COINSIN, t.notes, t.doublebutton, t.autoplayon, t.autoplayoff})
            b->hide();
        for (QAction *menu : {t.Mnupaylines, t.mnuplayer, t.mnuabout, t.mnuptble})
            menu->setEnabled(false);
        // Keyboard preview and the menus are off, as the "before" row expects.
        t.setKeyPreview(false);
        t.timerwild.start();
        t.takewin->setEnabled(true);
        t.takewin->show();
    }

    // Plays a whole series from its awarding game on the scripted draws: 10 free games, one of them
    // won with multiplier 3 (150 credits), the awarding game's own win 139.
    void scriptSeries(int winningFreeGame) {
        fakes.random.push({10, 1, 3, 7, 3, 1, 1}); // the awarding game: stops, payout draw; background
        // Each of the ten free games takes seven draws, and only the game numbered winningFreeGame
        // wins.
        for (int game = 1; game <= 10; ++game) {
            if (game == winningFreeGame)
                fakes.random.push({5, 1, 2, 1, 2, 6, 1}); // line 4 with a wild: 50 x 3
            else
                fakes.random.push({5, 4, 2, 1, 2, 15, 1}); // nothing in view
        }
    }
    // Runs the clock in small steps until done() holds (at most `limitMs` of virtual time).
    template <typename F> bool runUntil(F done, int limitMs = 120000) {
        // Steps of 10 ms let the timers fire in turn. done() is read once more at the end, so the
        // caller learns whether it held within the limit, which is 120000 ms by default.
        const auto end = clock().nowMs() + limitMs;
        while (!done() && clock().nowMs() < end)
            clock().advance(10);
        return done();
    }
};

TEST_F(TakeWin, ASeriesPlayedByHandEndsWithTakeWinOnOfferAndIsCollectedWithIt) {
    scriptSeries(1);
    w().play[1]->click();
    ASSERT_EQ(w().series.freespinmode, -1) << "the awarding game";
    ASSERT_EQ(w().series.freespins, 11);
    // The series runs through its free games on the virtual clock until the take-win button
    // appears.
    ASSERT_TRUE(runUntil([&] { return shown(w().takewin); })) << w().series.freespinsplayed;
    // Every scripted draw was used, so the series played exactly the queued games.
    EXPECT_EQ(fakes.random.remaining(), 0u);
    // The awarding game's 139 plus the free game's 150 at multiplier 3 make 289.
    EXPECT_EQ(w().series.freespinwin, 139 + 150);
    EXPECT_EQ(w().spinsleft->caption(), QStringLiteral("Freespins Completed          "));
    EXPECT_TRUE(w().timerwild.isEnabled());
    // Before collection the bet, line, coin and note buttons are hidden but left enabled. The
    // double button is hidden and disabled, and menus and keys are off.
    expectControls({.takewinShown = true,
                    .takewinEnabled = true,
                    .betAndLineShown = false,
                    .betAndLineEnabled = true,
                    .coinAndNoteShown = false,
                    .coinAndNoteEnabled = true,
                    .doubleShown = false,
                    .doubleEnabled = false,
                    .menusEnabled = false,
                    .keyboard = false,
                    .autoplayonShown = false,
                    .autoplayoffShown = false},
                   "before");
    // Waiting changes nothing: the series waits for the player.
    clock().advance(20000);
    EXPECT_TRUE(shown(w().takewin));
    const i32 bank = w().profile.bank;

    // The click returns only after the clock has run at least collecthold, so the collection holds
    // the window for its pause.
    const auto before = clock().nowMs();
    w().takewin->click();
    EXPECT_GE(clock().nowMs() - before, windisplay::timing::collecthold);
    // bank was read before the click, so the total of 289 is added to it.
    expectCollected(289, bank + 289);
    expectControls({.takewinShown = false,
                    .takewinEnabled = true,
                    .betAndLineShown = true,
                    .betAndLineEnabled = true,
                    .coinAndNoteShown = true,
                    .coinAndNoteEnabled = true,
                    .doubleShown = true,
                    .doubleEnabled = true,
                    .menusEnabled = true,
                    .keyboard = true,
                    .autoplayonShown = true,
                    .autoplayoffShown = false},
                   "after, by hand");
    // Collecting by hand starts no autospin.
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    // The focus goes to the button of the bet in use, here play[1].
    EXPECT_EQ(w().focusWidget(), w().play[1]);
}

TEST_F(TakeWin, TheSpaceBarDuringASeriesPressesNoHiddenButton) {
    // An active window moves the focus on as each button is hidden, until none can take it.
    activate();
    w().play[1]->setFocus();
    auto space = [this] { typeKey(Qt::Key_Space); };
    scriptSeries(1);
    w().play[1]->click();
    ASSERT_EQ(w().series.freespinmode, -1) << "the awarding game";
    // Between the free games and once the series waits for its collection.
    for (int k = 0; k < 40 && !shown(w().takewin); ++k) {
        space();
        clock().advance(500);
        ASSERT_EQ(w().autoplay.autoplaymode, 0) << "autoplay switched on unseen, at " << k;
        const QWidget *focused = w().focusWidget();
        ASSERT_TRUE(focused == nullptr || focused->isVisible() || focused == &w())
            << focused->objectName().toStdString();
    }
    ASSERT_TRUE(runUntil([&] { return shown(w().takewin); }));
    space();
    // Only one paid game is counted, so the space press at take-win started no new game.
    EXPECT_EQ(w().autoplay.autoplaymode, 0);
    EXPECT_EQ(w().profile.games, 1);
}

TEST_F(TakeWin, UnderAutoplayTheSeriesIsCollectedByItselfAndAutoplayGoesOn) {
    scriptSeries(10); // the last free game wins, so the next paid game waits for its pause
    w().autoplayon->click();
    ASSERT_EQ(w().series.freespinmode, -1);
    // Under autoplay the series ends when freespins drops to 0, with no button press.
    ASSERT_TRUE(runUntil([&] { return w().series.freespins == 0; })) << w().series.freespinsplayed;
    EXPECT_EQ(fakes.random.remaining(), 0u);
    // bank is read after the automatic collection, so it already holds the total.
    const i32 bank = w().profile.bank;
    expectCollected(289, bank);
    // The last free game's win of 150 stays as thiswin.
    EXPECT_EQ(w().game.thiswin, 150);
    // Under autoplay take-win stays hidden and disabled, while coin, note and double are shown but
    // disabled. Of the two autoplay buttons, only the off button is shown.
    expectControls({.takewinShown = false,
                    .takewinEnabled = false,
                    .betAndLineShown = true,
                    .betAndLineEnabled = true,
                    .coinAndNoteShown = true,
                    .coinAndNoteEnabled = false,
                    .doubleShown = true,
                    .doubleEnabled = false,
                    .menusEnabled = false,
                    .keyboard = false,
                    .autoplayonShown = false,
                    .autoplayoffShown = true},
                   "after, under autoplay");
    EXPECT_TRUE(w().autoplayoff->isEnabled());
    EXPECT_TRUE(w().tmrautospin.isEnabled());

    // The win counter started after the collection has nothing to add: it shows $ 0 without end and
    // LABWIN keeps the total, until the next autoplay game.
    ASSERT_TRUE(w().Timerwincounter.isEnabled());
    clock().advance(2000);
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().lblwin->caption(), QStringLiteral("$ 0"));
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("289"));
    w().autoplayoff->click();
}

TEST_F(TakeWin, ASeriesThatWonNothingStillOffersTheGamble) {
    // A total of 0 leaves the bank at the 1000 that SetUp set, and the double button is still
    // enabled.
    endedByHand(0);
    w().takewin->click();
    expectCollected(0, 1000);
    EXPECT_TRUE(w().doublebutton->isEnabled());
}

TEST_F(TakeWin, AnOverflowingTotalLeavesBankButIsShownKeptAndCleared) {
    // The bank is ten below the i32 maximum, so adding 500 would overflow. The bank is left as it
    // was, while LABWIN, lastcollected and the cleared series still follow the collection.
    w().profile.bank = std::numeric_limits<i32>::max() - 10;
    endedByHand(500);
    w().takewin->click();
    EXPECT_EQ(w().profile.bank, std::numeric_limits<i32>::max() - 10);
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("500"));
    EXPECT_EQ(w().gamble.lastcollected, 500);
    EXPECT_EQ(w().series.freespinwin, 0);
}

TEST_F(TakeWin, TheFocusGoesToTheButtonOfTheBetInUse) {
    // bets[0] pads the array so that bets[button] is the bet of play[button]; for example, button
    // 4 is bet 5 and button 6 is bet 20.
    const int bets[] = {0, 1, 2, 3, 5, 10, 20};
    for (int button = 1; button <= 6; ++button) {
        endedByHand(40, static_cast<i16>(bets[button]));
        w().takewin->click();
        EXPECT_EQ(w().focusWidget(), w().play[button]) << "bet " << bets[button];
    }
}

TEST_F(TakeWin, ARunningWinCounterTakesThePaidBranchWithNothingToCount) {
    endedByHand(300);
    // A win of 40 and a running win counter are set before the click. The collection leaves
    // countstep at 0, and three ticks later the counter still runs, shows $ 0 and starts no
    // respin.
    w().game.thiswin = 40;
    w().wincount = WinCount{0, 1};
    w().Timerwincounter.start();
    w().takewin->click();
    EXPECT_EQ(w().wincount.countstep, 0);
    ticks(3);
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    EXPECT_FALSE(w().Timerrespin.isEnabled()) << "no free game follows";
    EXPECT_EQ(w().lblwin->caption(), QStringLiteral("$ 0"));
}

} // namespace
} // namespace tarvos
