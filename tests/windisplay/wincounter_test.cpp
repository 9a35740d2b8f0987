/*
 * Drives the window's win-count timer tick by tick through the display fixture and checks what the
 * meters show. A paid win is set up with the win already in bank while the credit meters still
 * show the old bank. Each tick moves `wincount` and the win label, and the final tick writes the
 * win and the new bank to the meters and stops the timer. The tests also cover a winroll of zero,
 * a zero step, a refused play press in mid-count, and the first tick of a free-game series.
 */
#include <vector>

#include <QLocale>
#include <QString>

#include "display_fixture.h"
#include "window/core/amount.h"

namespace tarvos {
namespace {

// Formats with the default locale's decimal point, the same one the window uses, so the test
// passes in any locale.
QString dollars(i32 credits) {
    return amount::dollars(credits, QLocale().decimalPoint());
}

class WinCounter : public support::DisplayFixture {
protected:
    // A won paid game as checkwins leaves it: the win already in bank, the meters not yet.
    void wonPaidGame(i32 win, i16 winroll = 1) {
        w().profile.winroll = winroll;
        w().profile.bank = 1000;
        // The meters are refreshed before the win is added, so they still show 1000 until the
        // count ends.
        w().refreshCreditMeters();
        w().profile.bank += win;
        w().game.thiswin = win;
        // The count starts from value 0 with step 1, as `countvalue` and `countstep` are read back
        // below.
        w().wincount = WinCount{0, 1};
        w().LABWIN->setCaption(QStringLiteral("Good Luck"));
        w().lblwin->setCaption(QStringLiteral(" "));
        w().Timerwincounter.start();
    }
    QString lblwin() { return w().lblwin->caption(); }
};

// The 27 ladder values are shown one per tick. While they climb, the win meter keeps "Good Luck"
// and the bank meter keeps 1000. The 28th tick writes 250 and 1250 and stops the timer.
TEST_F(WinCounter, AWinOf250RollsUpTickByTickAndEndsAtTick28) {
    wonPaidGame(250);
    std::vector<i32> ladder;
    for (i32 v = 1; v <= 96; v += 5)
        ladder.push_back(v);
    for (i32 v : {101, 111, 121, 136, 151, 191, 231})
        ladder.push_back(v);
    ASSERT_EQ(ladder.size(), 27u);
    for (std::size_t tick = 0; tick < ladder.size(); ++tick) {
        nextTick();
        EXPECT_EQ(lblwin(), dollars(ladder[tick])) << "tick " << tick + 1;
        EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("Good Luck"));
        EXPECT_EQ(w().PANELBANK->caption(), QStringLiteral("1000"));
    }
    // 231 credits are shown as 2.31 dollars, with the locale's decimal point.
    EXPECT_EQ(lblwin(), QStringLiteral("$ 2") + QLocale().decimalPoint() + QStringLiteral("31"));
    nextTick();
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("250"));
    EXPECT_EQ(lblwin(), dollars(250));
    EXPECT_EQ(w().PANELBANK->caption(), QStringLiteral("1250"));
    EXPECT_EQ(w().Lblcredit->caption(), dollars(1250));
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().wincount.countvalue, 0);
}

// Up to 96 there are 20 values, and 101 through 1611 add 19 more. Then 2111, 2611, 3111, 3611,
// 4111 and 4611 add 6, making 45 ticks. The 46th tick ends the count. With the 50 ms between ticks
// this checks, that is 2300 ms.
TEST_F(WinCounter, AboveFifteenHundredTheCountGoesInStepsOfFiveHundred) {
    wonPaidGame(5000);
    const auto start = clock().nowMs();
    ticks(45);
    EXPECT_EQ(lblwin(), dollars(4611));
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    nextTick();
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(lblwin(), dollars(5000));
    // 5000 credits are a whole 50 dollars, so no decimal part is shown.
    EXPECT_EQ(lblwin(), QStringLiteral("$ 50"));
    EXPECT_EQ(clock().nowMs() - start, 46 * 50);
}

TEST_F(WinCounter, WinrollZeroShowsTheWinAtTheFirstTick) {
    wonPaidGame(250, 0);
    nextTick();
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("250"));
    EXPECT_EQ(lblwin(), dollars(250));
    EXPECT_EQ(w().PANELBANK->caption(), QStringLiteral("1250"));
}

// The winroll is read again at every tick, so changing it mid-count ends the count on the next
// tick.
TEST_F(WinCounter, WinrollChangedToZeroDuringACountEndsItAtTheNextTick) {
    wonPaidGame(5000);
    ticks(3);
    w().profile.winroll = 0;
    nextTick();
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("5000"));
}

// A zero step leaves the value at 0, so the timer keeps running and showing "$ 0". The series
// total left in `LABWIN` is not touched.
TEST_F(WinCounter, AStepOfZeroAfterAnAutoplayCollectCountsForeverAtZero) {
    wonPaidGame(40);
    w().wincount = WinCount{0, 0}; // as the collection left them
    w().LABWIN->setCaption(QStringLiteral("780"));
    ticks(100);
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(lblwin(), QStringLiteral("$ 0"));
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("780"));
}

// With winroll 0 the count ends at once. With a win of 0, the value 0 already reaches it. Either
// way the series total is replaced by this game's win.
TEST_F(WinCounter, AStepOfZeroWithWinrollZeroOrALostLastGameEndsAtOnce) {
    struct Case {
        i32 thiswin;
        i16 winroll;
    };
    for (const Case c : {Case{40, 0}, Case{0, 1}}) {
        wonPaidGame(c.thiswin, c.winroll);
        w().wincount = WinCount{0, 0};
        w().LABWIN->setCaption(QStringLiteral("780"));
        nextTick();
        EXPECT_FALSE(w().Timerwincounter.isEnabled());
        EXPECT_EQ(w().LABWIN->caption(), QString::number(c.thiswin)) << "the series total is replaced";
        EXPECT_EQ(lblwin(), dollars(c.thiswin));
        EXPECT_EQ(w().PANELBANK->caption(), QString::number(1000 + c.thiswin));
    }
}

// Twenty values up to 96, then 101, make 21 ticks. The refused press resets only the value, so the
// kept step of 10 makes the next tick show 10. The count then climbs again and still ends at the
// win of 250.
TEST_F(WinCounter, APressRefusedForWantOfCreditRestartsTheCountFromZeroButItStillEnds) {
    wonPaidGame(250);
    ticks(21); // 101, step 10
    ASSERT_EQ(w().wincount.countvalue, 101);
    w().profile.bank = 10; // below the stake of 25 lines
    w().play[1]->click();
    ASSERT_FALSE(w().pannomoney->isHidden()) << "the press was refused";
    EXPECT_EQ(w().wincount.countvalue, 0);
    EXPECT_TRUE(w().Timerwincounter.isEnabled());
    nextTick();
    EXPECT_EQ(lblwin(), dollars(10));
    for (int i = 0; i < 400 && w().Timerwincounter.isEnabled(); ++i)
        nextTick();
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("250"));
}

// In a series the first tick shows the series total of 389, not this game's 150. It zeroes the
// count, disables `takewin` and starts `Timerrespin`. The bank meter stays at 1000 and the
// current-win label at 150.
TEST_F(WinCounter, InASeriesTheFirstTickShowsTheTotalAndStartsTheNextFreeGamesTimer) {
    w().profile.winroll = 1;
    w().profile.bank = 1000;
    w().refreshCreditMeters();
    w().series.freespinmode = -1;
    w().series.freespinwin = 389;
    w().game.thiswin = 150;
    w().wincount = WinCount{0, 1};
    w().Lblcurrentwin->setCaption(QStringLiteral("150"));
    w().profile.bank = 2000; // not shown: free-game wins reach bank only when collected
    w().takewin->setEnabled(true);
    w().Timerwincounter.start();
    nextTick();
    EXPECT_EQ(w().LABWIN->caption(), QStringLiteral("389"));
    EXPECT_EQ(lblwin(), dollars(389));
    EXPECT_FALSE(w().Timerwincounter.isEnabled());
    EXPECT_EQ(w().wincount.countvalue, 0);
    EXPECT_EQ(w().wincount.countstep, 0);
    EXPECT_FALSE(w().takewin->isEnabled());
    EXPECT_TRUE(w().Timerrespin.isEnabled());
    EXPECT_EQ(w().PANELBANK->caption(), QStringLiteral("1000"));
    EXPECT_EQ(w().Lblcurrentwin->caption(), QStringLiteral("150"));
}

} // namespace
} // namespace tarvos
