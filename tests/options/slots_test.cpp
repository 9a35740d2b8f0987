/*
 * Drives the options dialog against the main window w(). open() shows the dialog over w() and
 * returns it, or returns nullptr when opening is refused. A click on one of its six slot buttons
 * loads that slot's profile from the fake settings store. Every way of closing saves the current
 * slot back and enables the main window again. The statistics labels are compared as exact
 * strings, because their padding differs between opening, a slot switch, an entered name and a
 * delete. Each test seeds the store or queues answers, random stops and timers before acting, then
 * reads stored() or the fakes.
 */
#include <QLineEdit>
#include <QPushButton>

#include "options_fixture.h"

namespace tarvos::options::testing {
namespace {

using SlotsAndStatistics = OptionsDialog;

TEST_F(SlotsAndStatistics, FirstOpeningSavesSlotOneAndShowsEverySlotVacant) {
    FrmTarvosOptions *d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isEnabled());
    // The main window is disabled while the dialog is open; the closing tests check that it is
    // enabled again afterwards.
    EXPECT_FALSE(w().isEnabled());
    EXPECT_EQ(d->windowTitle(), "Tarvos Options");
    // Opening writes slot 1 even though nothing is in it, so the key exists while its stored text
    // is empty.
    EXPECT_TRUE(fakes.settings.contains("tarvos", "player1", "currentplayer"));
    EXPECT_EQ(stored(1, "currentplayer"), "");
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(d->machine[n]->text(), "Vacant") << n;
    EXPECT_TRUE(d->machine[1]->isChecked());
    // With no games played, each statistics label holds only its caption and padding, and that
    // padding is part of what is compared.
    EXPECT_EQ(d->lblcurrentplayer->text(), "Current Player    ");
    EXPECT_EQ(d->lblgames->text(), "Games Played      ");
    EXPECT_EQ(d->lblreturned->text(), "Returned To Player     ");
    EXPECT_EQ(d->lblfreespins->text(), "Freespins Won     ");
}

TEST_F(SlotsAndStatistics, OpeningShowsTheCurrentPlayersStatistics) {
    w().profile = player("Ann", 900, 4);
    w().profile.wager = 3;
    w().profile.total = 2;
    w().profile.amountinvested = 1000;
    w().profile.howmanyspins = 6;
    // Worked numbers: a bank of 900 less 1000 invested gives -100, and 2 won of 3 wagered is 66.67
    // percent, shown rounded down as 66.
    FrmTarvosOptions *d = open();
    // The name appears upper-cased on the slot button, on the label and in the main window title.
    EXPECT_EQ(d->machine[1]->text(), "ANN");
    EXPECT_EQ(d->lblcurrentplayer->text(), "Current Player    ANN");
    EXPECT_EQ(d->lblgames->text(), "Games Played            4");
    EXPECT_EQ(d->lblwinlose->text(), "Winning/Losing           -100");
    EXPECT_EQ(d->lblreturned->text(), "Returned To Player     % 66");
    EXPECT_EQ(d->lblfreespins->text(), "Freespins Won            6");
    EXPECT_EQ(w().windowTitle(), "Current Player       ANN");
}

TEST_F(SlotsAndStatistics, ClickingAStoredSlotMakesItCurrentInTheDialogAndTheMainWindow) {
    Profile anna = player("Anna", 1234, 5);
    anna.wager = 100;
    anna.total = 150;
    anna.amountinvested = 2000;
    anna.winroll = 1;
    anna.reelspeed = 8;
    anna.machinepay = 3;
    anna.howmanyspins = 2;
    seedSlot(3, anna);
    FrmTarvosOptions *d = open();
    EXPECT_EQ(d->machine[3]->text(), "ANNA");
    // The click loads slot 3 into the main window's profile, then redraws the dialog's labels and
    // option buttons from that profile.
    d->machine[3]->click();

    EXPECT_EQ(w().playerslot, "3");
    EXPECT_EQ(w().profile.bank, 1234);
    EXPECT_EQ(w().profile.reelspeed, 8);
    EXPECT_EQ(w().profile.machinepay, 3);
    EXPECT_EQ(w().PANELBANK->caption(), "1234");
    EXPECT_EQ(w().windowTitle(), "Current Player       ANNA");
    // After a slot switch this label has one space fewer before the name than it has at opening.
    EXPECT_EQ(d->lblcurrentplayer->text(), "Current Player   ANNA");
    EXPECT_EQ(d->lblgames->text(), "Games Played            5");
    // 1234 in the bank less 2000 invested gives -766, and 150 won of 100 wagered returns 150
    // percent.
    EXPECT_EQ(d->lblwinlose->text(), "Winning/Losing           -766");
    EXPECT_EQ(d->lblreturned->text(), "Returned To Player     % 150");
    EXPECT_EQ(d->lblinvested->text(), "Total Invested             2000");
    EXPECT_EQ(d->lblfreespins->text(), "Freespins Won     2");
    EXPECT_TRUE(d->wincounter[1]->isChecked());
    EXPECT_EQ(d->wincounter[1]->text(), " ON");
    EXPECT_TRUE(d->setspeed[3]->isChecked());
    EXPECT_EQ(d->speedlab->text(), "Current Speed =   4");
    // Payout 3 checks the payout button at index 2, the same index buttonFor gives for
    // kPayoutValues in the statistics tests.
    EXPECT_TRUE(d->Amtpayout[2]->isChecked());
    EXPECT_TRUE(d->sounds[2]->isChecked());
}

TEST_F(SlotsAndStatistics, AVacantSlotComesUpEmptyButKeepsSoundPayoutAndFreeSpinsOfThePlayerBefore) {
    w().profile = player("Ann", 500, 0);
    w().profile.soundonoff = -1;
    w().profile.machinepay = 4;
    w().profile.howmanyspins = 7;
    w().profile.winroll = 1;
    FrmTarvosOptions *d = open();
    // Slot 2 was never seeded, so it loads as vacant: bank, name, win counter and speed start
    // over, while sound, payout and free spins carry over from Ann.
    d->machine[2]->click();

    EXPECT_EQ(w().profile.bank, 0);
    EXPECT_EQ(w().profile.currentplayer, "");
    EXPECT_EQ(w().profile.winroll, 0);
    EXPECT_EQ(w().profile.reelspeed, 1);
    EXPECT_EQ(w().profile.soundonoff, -1);
    EXPECT_EQ(w().profile.machinepay, 4);
    EXPECT_EQ(w().profile.howmanyspins, 7);
    // A vacant slot shows 0 in the bank panel, unlike the empty caption that a delete leaves.
    EXPECT_EQ(w().PANELBANK->caption(), "0");
    EXPECT_EQ(w().Lblcredit->caption(), "$ 0");
    EXPECT_EQ(w().windowTitle(), "Current Player       ");
    EXPECT_TRUE(d->wincounter[2]->isChecked());
    EXPECT_TRUE(d->setspeed[0]->isChecked());
    // With no games played, the free-spin label stays bare even though seven free spins carried
    // over.
    EXPECT_EQ(d->lblfreespins->text(), "Freespins Won     ");

    // Closed without a name, the slot is stored empty and still reads "Vacant" next time.
    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    // Closing stores the vacant profile under slot 2 and leaves Ann's 500 in slot 1.
    EXPECT_EQ(stored(2, "bank"), "0");
    EXPECT_EQ(stored(2, "currentplayer"), "");
    EXPECT_EQ(stored(1, "bank"), "500");
    d = open();
    // An empty stored name reads as Vacant again, and the slot last used is the one checked at the
    // next opening.
    EXPECT_EQ(d->machine[2]->text(), "Vacant");
    EXPECT_TRUE(d->machine[2]->isChecked());
}

TEST_F(SlotsAndStatistics, AStoredSlotLackingANumberComesUpAtSpeedOne) {
    seedSlot(4, player("Cy", 70, 0));
    // A games entry that does not parse as a number loads as 0, and the slot still loads.
    fakes.settings.seed("tarvos", "player4", "games", "lots");
    FrmTarvosOptions *d = open();
    d->machine[4]->click();
    EXPECT_EQ(w().profile.bank, 70);
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().profile.reelspeed, 1);
}

TEST_F(SlotsAndStatistics, GamesWithoutStakesKeepTheShareLabelAndSetSpeedOne) {
    Profile odd = player("Dee", 10, 3);
    odd.reelspeed = 4;
    seedSlot(5, odd);
    w().profile = player("Ann", 100, 2);
    w().profile.wager = 10;
    w().profile.total = 5;
    FrmTarvosOptions *d = open();
    ASSERT_EQ(d->lblreturned->text(), "Returned To Player     % 50");
    d->machine[5]->click();
    // Dee has 3 games but nothing wagered, so no share can be formed and the label keeps Ann's 50
    // percent instead of being rewritten.
    EXPECT_EQ(d->lblreturned->text(), "Returned To Player     % 50");
    EXPECT_EQ(d->lblgames->text(), "Games Played            3");
    // The same case brings the stored speed of 4 down to 1.
    EXPECT_EQ(w().profile.reelspeed, 1);
}

TEST_F(SlotsAndStatistics, NamesOfOneToTwelveCharactersAreTakenAndOthersRefused) {
    struct Case {
        const char *typed;
        const char *message; // nullptr: accepted
    };
    // Twelve characters is the longest name accepted; three spaces and a name with a non-ASCII
    // letter are not refused either.
    const Case cases[] = {{"", "Nothing Entered"},
                          {"abcdefghijklm", "Name Too Long"},
                          {"abcdefghijkl", nullptr},
                          {"   ", nullptr},
                          {"Zoë", nullptr}};
    for (const Case &c : cases) {
        w().profile = player("Old", 40, 0);
        FrmTarvosOptions *d = open();
        // Cleared after opening, so only messages raised by this Enter are counted.
        fakes.messages.shown.clear();
        d->player1->setText(QString::fromUtf8(c.typed));
        d->player1Enter();
        // The entry box is emptied whether the name was accepted or refused.
        EXPECT_EQ(d->player1->text(), "") << c.typed;
        if (c.message) {
            ASSERT_EQ(fakes.messages.shown.size(), 1u) << c.typed;
            EXPECT_EQ(fakes.messages.shown[0].title, "Slots_Tarvos");
            EXPECT_EQ(fakes.messages.shown[0].text, c.message);
            EXPECT_EQ(w().profile.currentplayer, "Old");
            // Even a refused name rewrites the label, using the two spaces that follow Enter
            // rather than the four used at opening.
            EXPECT_EQ(d->lblcurrentplayer->text(), "Current Player  OLD");
        } else {
            const QString name = QString::fromUtf8(c.typed);
            EXPECT_TRUE(fakes.messages.shown.empty()) << c.typed;
            // An accepted name is stored exactly as typed and shown upper-cased.
            EXPECT_EQ(stored(1, "currentplayer"), name);
            EXPECT_EQ(d->machine[1]->text(), name.toUpper());
            EXPECT_EQ(d->lblcurrentplayer->text(), "Current Player  " + name.toUpper());
            EXPECT_EQ(w().windowTitle(), "Current Player       " + name.toUpper());
        }
        // Each case closes the dialog, so the next one opens fresh on the profile that was just
        // reset.
        d->close();
        ASSERT_TRUE(closed());
    }
}

TEST_F(SlotsAndStatistics, RenamingKeepsStatisticsAndCredits) {
    w().profile = player("Old", 4321, 8);
    w().profile.wager = 80;
    FrmTarvosOptions *d = open();
    d->player1->setText("New");
    d->player1Enter();
    // Only the name changes in the store; the bank and game count keep their values.
    EXPECT_EQ(stored(1, "currentplayer"), "New");
    EXPECT_EQ(stored(1, "bank"), "4321");
    EXPECT_EQ(stored(1, "games"), "8");
    EXPECT_EQ(w().PANELBANK->caption(), "4321");
}

TEST_F(SlotsAndStatistics, DeleteAnsweredNoClosesWithoutChangingAnything) {
    w().profile = player("Ann", 300, 2);
    FrmTarvosOptions *d = open();
    // The next question box takes this queued answer, and false stands for No.
    fakes.messages.answers.push_back(false);
    d->Btndeletedetails->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.messages.shown[0].isQuestion);
    EXPECT_EQ(fakes.messages.shown[0].title, "");
    EXPECT_EQ(fakes.messages.shown[0].text, "Are you sure you want to Delete Current Player's Details ?");
    // The dialog closes and the main window is enabled again even when the delete is declined.
    EXPECT_TRUE(closed());
    EXPECT_TRUE(w().isEnabled());
    EXPECT_EQ(w().profile.bank, 300);
    EXPECT_EQ(stored(1, "bank"), "300");
}

TEST_F(SlotsAndStatistics, DeleteAnsweredYesWipesStatisticsAndCreditsButKeepsNameAndSettings) {
    w().profile = player("Ann", 300, 2);
    w().profile.wager = 50;
    w().profile.total = 20;
    w().profile.amountinvested = 5000;
    w().profile.howmanyspins = 3;
    w().profile.machinepay = 3;
    w().profile.reelspeed = 8;
    FrmTarvosOptions *d = open();
    fakes.messages.answers.push_back(true);
    d->Btndeletedetails->click();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(w().isEnabled());
    const Profile &p = w().profile;
    // Counts and credits go to zero, while the name, payout and speed stay as they were.
    EXPECT_EQ(p.bank, 0);
    EXPECT_EQ(p.games, 0);
    EXPECT_EQ(p.wager, 0);
    EXPECT_EQ(p.total, 0);
    EXPECT_EQ(p.amountinvested, 0);
    EXPECT_EQ(p.howmanyspins, 0);
    EXPECT_EQ(p.currentplayer, "Ann");
    EXPECT_EQ(p.machinepay, 3);
    EXPECT_EQ(p.reelspeed, 8);
    EXPECT_EQ(stored(1, "bank"), "0");
    EXPECT_EQ(stored(1, "currentplayer"), "Ann");
    // The bank and credit captions are left empty rather than showing 0.
    EXPECT_EQ(w().PANELBANK->caption(), "");
    EXPECT_EQ(w().Lblcredit->caption(), "");
}

TEST_F(SlotsAndStatistics, ACopyThatOnlyMovesToAnotherSlotLeavesWhatAnotherCopyStoredInTheFirst) {
    // This copy started on a vacant slot 1 and changed nothing; another copy names it and puts credits
    // in. Opening the dialog reads the store again and shows it.
    seedSlot(1, player("ALICE", 40, 2));
    FrmTarvosOptions *d = open();
    // The store is read again once on opening, which is how the seeded name reaches slot 1's
    // button.
    EXPECT_EQ(fakes.settings.refreshes, 1);
    EXPECT_EQ(d->machine[1]->text(), "ALICE");
    d->machine[2]->click();
    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    const Profile alice = player("ALICE", 40, 2);
    // Every stored key of slot 1 must still match ALICE's profile, because moving away changed
    // nothing this copy would write.
    for (const auto &[key, text] : profilestore::toStoredText(alice))
        EXPECT_EQ(stored(1, key.toLatin1().constData()), text) << key.toStdString();
    EXPECT_EQ(stored(2, "bank"), "0");
}

TEST_F(SlotsAndStatistics, EveryWayOfClosingSavesAndGivesTheMainWindowBack) {
    // OK, the title-bar button and Escape each have to go through the same save.
    const std::function<void(FrmTarvosOptions *)> ways[] = {
        [](FrmTarvosOptions *d) { d->btnokplayer->click(); },
        [](FrmTarvosOptions *d) { d->close(); },                          // the title-bar button
        [](FrmTarvosOptions *d) { static_cast<QDialog *>(d)->reject(); }, // Escape
    };
    int speedButton = 2;
    for (const auto &way : ways) {
        FrmTarvosOptions *d = open();
        ASSERT_NE(d, nullptr);
        // Another speed each time: a save writes only what changed.
        d->setspeed[speedButton++]->click();
        const QString speed = QString::number(w().profile.reelspeed);
        w().flasher[7]->show();
        w().doublebutton->setEnabled(true);
        // The writes are cleared just before closing, so a list that is not empty shows that the
        // close itself wrote.
        fakes.settings.writes.clear();
        way(d);
        EXPECT_TRUE(closed());
        EXPECT_TRUE(w().isEnabled());
        // Closing also hides flasher 7 and disables the gamble button that was enabled before it.
        EXPECT_TRUE(w().flasher[7]->isHidden());
        EXPECT_FALSE(w().doublebutton->isEnabled());
        EXPECT_EQ(stored(1, "reelspeed"), speed);
        EXPECT_FALSE(fakes.settings.writes.empty());
    }
}

TEST_F(SlotsAndStatistics, ClosingWithSpeedZeroStoresSpeedOne) {
    w().profile.reelspeed = 0;
    FrmTarvosOptions *d = open();
    // Set again after opening, so the profile holds zero at the moment of closing whatever opening
    // did to it.
    w().profile.reelspeed = 0; // a player loaded with a speed no button writes
    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    // The save stores 1 and also corrects the speed in the profile itself.
    EXPECT_EQ(w().profile.reelspeed, 1);
    EXPECT_EQ(stored(1, "reelspeed"), "1");
}

// The program's own press of play(1) with the stops of one draw queued: a game of 1 on 25 lines that
// wins 29 (no payout draw at payout setting 1), whose reels turn for a while of virtual time.
void playWin29(support::FakeServices &fakes, Tarvos &w, std::function<void()> duringTheReels) {
    for (int stop : {2, 3, 1, 1, 1})
        fakes.random.queue.push_back(stop);
    // The callback needs its own timer id to stop itself, but the id is known only after
    // startTimer returns, so it is shared through a pointer; stopping first makes the callback run
    // once.
    auto id = std::make_shared<int>(0);
    *id = fakes.clock.startTimer(100, [&fakes, id, during = std::move(duringTheReels)] {
        fakes.clock.stopTimer(*id);
        during();
    });
    // The press runs the whole game, and the callback fires 100 ms of virtual time into the
    // turning reels.
    w.play[1]->press();
}

TEST_F(SlotsAndStatistics, ASlotClickDuringAGameChangesNoProfileAndTheWinGoesToThePlayerWhoStakedIt) {
    w().profile = player("Ann", 1000, 0);
    w().profile.machinepay = 1;
    seedSlot(3, player("Bob", 500, 7));
    FrmTarvosOptions *d = open();
    ASSERT_NE(d, nullptr);
    const QString caption = w().windowTitle();
    const QString current = d->lblcurrentplayer->text();
    bool clicked = false;
    // The click arrives while the reels turn, and the slot, the checked button, the title and the
    // label all stay unchanged.
    playWin29(fakes, w(), [&] {
        d->machine[3]->click();
        clicked = true;
        EXPECT_EQ(w().playerslot, "1");
        EXPECT_TRUE(d->machine[1]->isChecked());
        EXPECT_FALSE(d->machine[3]->isChecked());
        EXPECT_EQ(w().windowTitle(), caption);
        EXPECT_EQ(d->lblcurrentplayer->text(), current);
    });
    ASSERT_TRUE(clicked) << "the reels never let the click through";
    EXPECT_EQ(w().profile.currentplayer, "Ann");
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().profile.wager, 25);
    EXPECT_EQ(w().profile.total, 29);
    // 25 lines at 1 per line stakes 25, so 1000 - 25 + 29 leaves 1004, credited to Ann.
    EXPECT_EQ(w().profile.bank, 1000 - 25 + 29);

    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored(1, "bank"), "1004");
    EXPECT_EQ(stored(1, "games"), "1");
    // Bob's stored slot is left untouched by a game he never staked.
    EXPECT_EQ(stored(3, "bank"), "500");
    EXPECT_EQ(stored(3, "games"), "7");

    // Once the game is over the slots switch again.
    open()->machine[3]->click();
    EXPECT_EQ(w().playerslot, "3");
    EXPECT_EQ(w().profile.bank, 500);
}

TEST_F(SlotsAndStatistics, ASlotClickIsRefusedWhileASeriesOrAGambleHoldsCredits) {
    // Each of these states alone must refuse the slot click, and it is switched off again before
    // the next one is tried.
    const std::function<void(bool)> states[] = {
        [this](bool on) { w().series.freespinmode = on ? -1 : 0; },
        [this](bool on) { w().series.freespins = on ? 11 : 0; }, // finished, not yet collected
        [this](bool on) { w().gamble.stakeheld = on; },
    };
    w().profile = player("Ann", 1000, 3);
    seedSlot(3, player("Bob", 500, 7));
    FrmTarvosOptions *d = open();
    for (const auto &state : states) {
        state(true);
        d->machine[3]->click();
        EXPECT_EQ(w().playerslot, "1");
        EXPECT_TRUE(d->machine[1]->isChecked());
        EXPECT_EQ(w().profile.bank, 1000);
        state(false);
    }
}

using OptionsCommand = OptionsDialog;

TEST_F(OptionsCommand, OpensWithTheClickSoundAndWithdrawsAStandingGambleOffer) {
    w().profile.soundonoff = -1;
    w().doublebutton->setEnabled(true);
    // Cleared so that the first recorded play is the one made by opening.
    fakes.sound.clear();
    ASSERT_NE(open(), nullptr);
    // Opening withdraws the gamble offer by disabling its button.
    EXPECT_FALSE(w().doublebutton->isEnabled());
    ASSERT_FALSE(fakes.sound.plays().empty());
    EXPECT_EQ(fakes.sound.plays().front().wav, w().sounds.buffer(126));
}

TEST_F(OptionsCommand, DoesNothingWhileAGameRunsASeriesRunsOrTheGamblePanelIsOpen) {
    w().profile.soundonoff = -1;
    const std::function<void(bool)> states[] = {
        [this](bool on) { w().gamerunning = on; },
        [this](bool on) { w().series.freespinmode = on ? -1 : 0; },
        [this](bool on) { w().series.freespins = on ? 11 : 0; }, // finished, not yet collected
        [this](bool on) { w().pandouble->setVisible(on); },
    };
    for (const auto &state : states) {
        state(true);
        w().doublebutton->setEnabled(true);
        fakes.sound.clear();
        fakes.settings.writes.clear();
        // While any one of these states holds, opening gives no dialog and leaves no trace: the
        // window stays enabled, the gamble button is unchanged, and no sound plays and nothing is
        // written.
        EXPECT_EQ(open(), nullptr);
        EXPECT_TRUE(w().isEnabled());
        EXPECT_TRUE(w().doublebutton->isEnabled());
        EXPECT_TRUE(fakes.sound.plays().empty());
        EXPECT_TRUE(fakes.settings.writes.empty());
        state(false);
    }
}

} // namespace
} // namespace tarvos::options::testing
