/*
 * Covers start-up of the Tarvos window. UnstartedGameFixture lets a test seed the fake settings
 * and screen density before calling start(), and GameFixture gives an already started window for
 * checks of its layout, timers, menu and fonts. Start-up refuses any density but 96 dpi with a
 * message box and loads slot 1's profile. It substitutes defaults only for a payout setting or
 * reel speed below one, plays sound 126 only when sound is on, and writes nothing to the store.
 * Positions in the layout tests are in twips and are converted to pixels with platform::twipsRect.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include "platform/twips.h"
#include "support/game_fixture.h"
#include "window/core/intervals.h"
#include "window/layout.h"

namespace tarvos {
namespace {

using support::GameFixture;
using support::UnstartedGameFixture;

const QString kApp = QStringLiteral("tarvos");

class Startup : public UnstartedGameFixture {
protected:
    // Seeds raw text under "tarvos" in a section, player1 by default, as if an earlier run had
    // stored it.
    void store(const char *key, const QString &text, const char *section = "player1") {
        fakes.settings.seed(kApp, QString::fromLatin1(section), QString::fromLatin1(key), text);
    }
};

TEST_F(Startup, RunsAtNinetySixDotsPerInch) {
    fakes.screen.dpi = 96;
    EXPECT_TRUE(start());
    EXPECT_EQ(window->screendpi, 96);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// At 120 dpi, 72 dpi and an unknown density (an empty optional, recorded as 0), start must fail
// after one informational box. It must not show the window, write settings, play a sound or end
// the program. soundonoff is seeded to -1 to show the start sound is skipped even with sound on.
TEST_F(Startup, AnyOtherDensityShowsTheMessageAndEndsWithoutShowingOrStoring) {
    for (const std::optional<int> dpi :
         {std::optional<int>(120), std::optional<int>(72), std::optional<int>()}) {
        fakes.messages.shown.clear();
        fakes.screen.dpi = dpi;
        store("soundonoff", QStringLiteral("-1"));
        EXPECT_FALSE(start());
        EXPECT_EQ(window->screendpi, dpi.value_or(0));
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        const auto &box = fakes.messages.shown[0];
        EXPECT_FALSE(box.isQuestion);
        EXPECT_EQ(box.title, QStringLiteral("               LARGE FONTS BEING USED !!!"));
        // The message lines are joined with a lone carriage return, character 13, with no line
        // feed.
        const QString cr(QChar(13));
        EXPECT_EQ(box.text, "You are still using Large Fonts!!,This Game Will Not Run Correctly." + cr +
                                "There is no facility in this software to change them." + cr +
                                "To Change Manually :-" + cr + "Right Click On DeskTop" + cr +
                                "Select Properties" + cr + "Select Settings" + cr + "Click Advanced Button" +
                                cr + "Select SMALL Fonts (or 96 DPI)" + cr + "A Re-Boot Is Then Required" +
                                cr + cr + "To Change Back After Do The Reverse :-" + cr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(fakes.settings.writes.empty());
        EXPECT_TRUE(fakes.sound.events.empty());
        EXPECT_EQ(fakes.lifetime.ends, 0);
    }
}

// An empty store must give slot 1, payout 5, reel speed 1, sound and winroll 0, 25 lines at 1 per
// line, and zero for the six counters; with sound off nothing plays and nothing is written.
TEST_F(Startup, FirstStartWithAnEmptyStoreGivesTheDefaults) {
    ASSERT_TRUE(start());
    const Tarvos &w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Current Player       "));
    EXPECT_EQ(w.PANELBANK->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Lblcredit->text(), QStringLiteral("$ 0"));
    EXPECT_EQ(w.playerslot, QStringLiteral("1"));
    EXPECT_EQ(w.profile.machinepay, 5);
    EXPECT_EQ(w.profile.reelspeed, 1);
    EXPECT_EQ(w.profile.soundonoff, 0);
    EXPECT_EQ(w.profile.winroll, 0);
    // Sums the six counters to check them in one expression.
    EXPECT_EQ(w.profile.howmanyspins + w.profile.amountinvested + w.profile.wager + w.profile.total +
                  w.profile.bank + w.profile.games,
              0);
    EXPECT_EQ(w.stake.linesplayed, 25);
    EXPECT_EQ(w.stake.betperline, 1);
    EXPECT_TRUE(fakes.sound.events.empty()) << "sound is off: no start sound";
    EXPECT_TRUE(fakes.settings.writes.empty());
}

// machinepay 0 or -3 becomes 5 and reelspeed 0 or -2 becomes 1, while positive values up to 32767
// are kept. winroll -4 shows that other fields are not clamped.
TEST_F(Startup, OnlyPayoutSettingAndReelSpeedBelowOneGetDefaults) {
    struct Case {
        const char *machinepay;
        int expectedPay;
        const char *reelspeed;
        int expectedSpeed;
    };
    for (const Case c : {Case{"0", 5, "0", 1}, Case{"-3", 5, "-2", 1}, Case{"7", 7, "3", 3},
                         Case{"1", 1, "10", 10}, Case{"4", 4, "32767", 32767}}) {
        store("machinepay", QString::fromLatin1(c.machinepay));
        store("reelspeed", QString::fromLatin1(c.reelspeed));
        store("winroll", QStringLiteral("-4"));
        ASSERT_TRUE(start());
        EXPECT_EQ(window->profile.machinepay, c.expectedPay) << c.machinepay;
        EXPECT_EQ(window->profile.reelspeed, c.expectedSpeed) << c.reelspeed;
        EXPECT_EQ(window->profile.winroll, -4);
    }
}

// A default taken in place of a stored 0 does not count as a change. So when another copy stores 3
// and 4, an unchanged save keeps them and writes only the 8 keys missing from the 11 (three were
// seeded).
TEST_F(Startup, APayoutOrReelSpeedTakenInPlaceOfAStoredOneIsNoChangeAndAnotherCopysChoiceStays) {
    // The shape a new name on a vacant slot stores.
    store("machinepay", QStringLiteral("0"));
    store("reelspeed", QStringLiteral("0"));
    store("bank", QStringLiteral("100"));
    ASSERT_TRUE(start());
    ASSERT_EQ(window->profile.machinepay, 5);
    ASSERT_EQ(window->profile.reelspeed, 1);
    // Another copy stores the player's choices; this one saves without a change.
    store("machinepay", QStringLiteral("3"));
    store("reelspeed", QStringLiteral("4"));
    window->saveprofile();
    EXPECT_EQ(fakes.settings.value(kApp, "player1", "machinepay"), QStringLiteral("3"));
    EXPECT_EQ(fakes.settings.value(kApp, "player1", "reelspeed"), QStringLiteral("4"));
    // The keys the store lacked are written with the values the game took.
    EXPECT_EQ(fakes.settings.writes.size(), 8u);
    // What the player sets is written.
    window->profile.reelspeed = 2;
    window->saveprofile();
    EXPECT_EQ(fakes.settings.value(kApp, "player1", "reelspeed"), QStringLiteral("2"));
}

// Slot 1 is shown even with slot 3 seeded, and Lblcredit shows the bank 1250 divided by 100 as "$
// 12.5".
TEST_F(Startup, CaptionAndMetersShowSlotOneAsStored) {
    store("currentplayer", QStringLiteral("mIxEd Ann"));
    store("bank", QStringLiteral("1250"));
    store("currentplayer", QStringLiteral("Other"), "player3");
    store("bank", QStringLiteral("999"), "player3");
    ASSERT_TRUE(start());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Current Player       mIxEd Ann"));
    EXPECT_EQ(window->PANELBANK->text(), QStringLiteral("1250"));
    EXPECT_EQ(window->Lblcredit->text(), QStringLiteral("$ 12.5"));
}

// Sound 126 must play once and unlooped only for -1; 0 and 1 play nothing.
TEST_F(Startup, StartSoundPlaysOnlyWhenSoundIsOn) {
    for (const char *setting : {"-1", "0", "1"}) {
        fakes.sound.clear();
        store("soundonoff", QString::fromLatin1(setting));
        ASSERT_TRUE(start());
        const auto plays = fakes.sound.plays();
        if (QString::fromLatin1(setting) == QStringLiteral("-1")) {
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].wav, window->sounds.buffer(126));
            EXPECT_FALSE(plays[0].loop);
        } else {
            EXPECT_TRUE(plays.empty()) << setting;
        }
    }
}

class StartedWindow : public GameFixture {};

// The window sits at 0,0 with a fixed size, no minimise or maximise button, key preview on and
// focus on play[1].
TEST_F(StartedWindow, StandsAtTheTopLeftWithItsFixedClientSize) {
    EXPECT_EQ(w().pos(), QPoint(0, 0));
    EXPECT_EQ(w().surface->size(), QSize(layout::kClientWidthPx, layout::kClientHeightPx));
    EXPECT_EQ(w().minimumSize(), w().maximumSize());
    const Qt::WindowFlags flags = w().windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w().KeyPreview());
    EXPECT_EQ(w().focusWidget(), w().play[1]);
}

// No timer runs after start-up. Intervals are 50 for Timerwincounter, 600 for tmrautospin, 200 for
// Timerrespin and 100 for the rest.
TEST_F(StartedWindow, NoTimerRunsAndEachHasItsInterval) {
    EXPECT_EQ(fakes.clock.activeTimerCount(), 0u);
    const std::pair<const platform::Timer *, int> timers[] = {
        {&w().tmrlineflash, 100}, {&w().Timer4, 100},         {&w().Timerscatters, 100},
        {&w().timerwild, 100},    {&w().Timerwincounter, 50}, {&w().tmrcounttimes, 100},
        {&w().tmrautospin, 600},  {&w().Timerrespin, 200}};
    for (const auto &[timer, interval] : timers) {
        EXPECT_FALSE(timer->isEnabled());
        EXPECT_EQ(timer->interval(), interval);
    }
}

// The menu bar must hold exactly these six actions in this order, each without a submenu.
TEST_F(StartedWindow, MenuBarHoldsTheSixCommandsEnabled) {
    const QList<QAction *> actions = w().menuBar()->actions();
    const QStringList captions{"&about", "&Paytable", "PayLines", "Options", "&Help", "&exit"};
    const QList<QAction *> members{w().mnuabout,  w().mnuptble, w().Mnupaylines,
                                   w().mnuplayer, w().mnuhelp,  w().mnuexit};
    ASSERT_EQ(actions.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i], members[i]);
        EXPECT_EQ(actions[i]->text(), captions[i]);
        EXPECT_TRUE(actions[i]->isEnabled() && actions[i]->isVisible());
        EXPECT_EQ(actions[i]->menu(), nullptr);
    }
}

// linepics holds 50 pictures. Markers 1 to 25 show picture n and are disabled, while marker 26
// shows picture 1 and stays enabled.
TEST_F(StartedWindow, MarkersAreLitAndDisabledButMarkerTwentySixStaysEnabled) {
    ASSERT_EQ(w().linepics.count(), 50);
    for (int n = 1; n <= 25; ++n) {
        EXPECT_EQ(w().lin[n]->picture().cacheKey(), w().linepics.picture(n).cacheKey()) << n;
        EXPECT_FALSE(w().lin[n]->isEnabled()) << n;
    }
    EXPECT_EQ(w().lin[26]->picture().cacheKey(), w().linepics.picture(1).cacheKey());
    EXPECT_TRUE(w().lin[26]->isEnabled());
}

// Every control of the design at its place and size and in its state when the start-up ends.
TEST_F(StartedWindow, EveryControlStandsAtItsPlaceInItsStartState) {
    // Each row's shown and enabled flags are compared with isHidden and isEnabled once start-up
    // ends.
    struct Row {
        QWidget *control;
        layout::Place place; // width 0: sized to its text, only the place is checked
        bool shown, enabled;
    };
    const Tarvos &t = w();
    std::vector<Row> rows{
        {t.PANELBANK, {1605, 405, 0, 0}, true, true},
        {t.Lblcredit, {3000, 80, 1095, 300}, true, true},
        {t.LABWIN, {4845, 405, 0, 0}, true, true},
        {t.lblwin, {5500, 80, 855, 300}, true, true},
        {t.LABLASTBET, {7110, 130, 1845, 315}, true, true},
        {t.LABTHISWIN, {6990, 130, 2790, 300}, false, true},
        {t.lbllast, {7380, 405, 0, 0}, true, true},
        {t.Lblcurrentwin, {7410, 405, 0, 0}, true, true},
        {t.spinsleft, {1995, 7050, 0, 0}, true, true},
        {t.autoplayon, {7335, 6990, 1335, 600}, true, true},
        {t.autoplayoff, {7335, 6990, 1335, 600}, false, true},
        {t.COINSIN, {8685, 6990, 1335, 600}, true, true},
        {t.notes, {8685, 7590, 1335, 600}, true, true},
        {t.doublebutton, {10035, 6990, 1395, 1200}, true, false},
        {t.takewin, {7455, 7050, 2140, 600}, false, true},
        {t.Btnreturn2game, {495, 7410, 10995, 405}, false, true},
        {t.pannomoney, {1905, 3390, 7110, 615}, false, true},
        {t.pandouble, {3870, 990, 3840, 5655}, false, true},
        {t.play[1], {600, 7590, 1320, 615}, true, true},
    };
    // Left edges of reel windows 1 to 5 in twips; index 0 is unused so n indexes directly.
    const int lefts[] = {0, 1010, 3030, 5080, 7120, 9150};
    for (int n = 1; n <= 5; ++n)
        rows.push_back({t.Picture[n], {lefts[n], 1025, 1875, 5625}, true, true});
    // Top of each reel strip inside its window: strip 2 starts 60 twips down and strip 3 starts 15
    // twips up.
    const int stripTops[] = {0, 60, -15, 0, 0, 0};
    for (int n = 1; n <= 5; ++n)
        rows.push_back({t.reel(n), {0, stripTops[n], 1875, 54375}, true, true});
    // play buttons 2 to 6 step 1350 twips from 1935, and paylines 1 to 5 step the same from 585.
    for (int n = 2; n <= 6; ++n)
        rows.push_back({t.play[n], {1935 + (n - 2) * 1350, 7590, 1335, 600}, true, true});
    for (int n = 1; n <= 5; ++n)
        rows.push_back({t.payline[n], {585 + (n - 1) * 1350, 6990, 1335, 600}, true, true});
    // Marker numbers down the left and right columns; row r sits at top 720 + 480 r. For example,
    // row 2 holds markers 2 and 18 at top 1680.
    const int leftColumn[] = {4, 6, 2, 12, 8, 10, 1, 11, 9, 13, 3, 7, 5};
    const int rightColumn[] = {25, 14, 18, 15, 22, 21, 26, 20, 23, 17, 16, 19, 24};
    for (int r = 0; r < 13; ++r)
        for (const auto &[marker, left] : {std::pair{leftColumn[r], 130}, std::pair{rightColumn[r], 11150}}) {
            SCOPED_TRACE("marker " + std::to_string(marker));
            // Once holding their pictures, the markers take the pictures' size, 45 x 25 pixels.
            EXPECT_EQ(t.lin[marker]->geometry(), platform::twipsRect(left, 720 + 480 * r, 675, 375));
            EXPECT_FALSE(t.lin[marker]->isHidden());
            // Only marker 26 is enabled, wherever it stands in the columns.
            EXPECT_EQ(t.lin[marker]->isEnabled(), marker == 26);
        }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        const QRect expected =
            platform::twipsRect(row.place.left, row.place.top, row.place.width, row.place.height);
        // Controls sized to their text are checked by position only.
        if (row.place.width == 0)
            EXPECT_EQ(row.control->pos(), expected.topLeft());
        else
            EXPECT_EQ(row.control->geometry(), expected);
        EXPECT_EQ(!row.control->isHidden(), row.shown);
        EXPECT_EQ(row.control->isEnabled(), row.enabled);
    }
    EXPECT_EQ(t.LABWIN->text(), QString());
    EXPECT_EQ(t.lblwin->text(), QString());
    EXPECT_EQ(t.lbllast->text(), QString());
    EXPECT_EQ(t.spinsleft->text(), QString());
    EXPECT_EQ(t.Lblcurrentwin->text(), QStringLiteral(" "));
    EXPECT_EQ(t.pannomoney->caption(), QStringLiteral("Not enough credit !"));
    EXPECT_EQ(
        t.Btnreturn2game->caption(),
        QStringLiteral("Move Mouse Curser Over Line Markers To View PayLines ( CLICK TO RETURN TO GAME )"));
    // Highlight boxes: hidden, three in each reel window in cellid order.
    const int rowOf[] = {0, 0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 2};
    for (int id = 1; id <= 15; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(t.flasher[id]->isHidden());
        EXPECT_EQ(t.flasher[id]->parentWidget(), t.Picture[(id - 1) / 3 + 1]);
        EXPECT_EQ(t.flasher[id]->geometry(), platform::twipsRect(0, rowOf[id] * 1875, 1875, 1875));
    }
    // The six line-flash bars are hidden and 10 pixels wide.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_FALSE(t.Lineflash[n]->isVisible());
        EXPECT_EQ(t.Lineflash[n]->width(), 10);
    }
}

// Checks point sizes, including the fractional 14.25 and 27.75, bold, and colours: red for
// spinsleft and yellow for PANELBANK. The last two checks compare the families the fonts resolve
// to on the test machine.
TEST_F(StartedWindow, MetersUseSerifFontsInTheirColours) {
    EXPECT_EQ(w().PANELBANK->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(w().PANELBANK->font().pointSizeF(), 18.0);
    EXPECT_TRUE(w().PANELBANK->font().bold());
    EXPECT_DOUBLE_EQ(w().Lblcredit->font().pointSizeF(), 14.25);
    EXPECT_DOUBLE_EQ(w().spinsleft->font().pointSizeF(), 27.75);
    EXPECT_EQ(w().spinsleft->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w().PANELBANK->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // The design's fonts are not on Linux: they resolve to fonts with their metrics or their spirit.
    EXPECT_EQ(QFontInfo(w().PANELBANK->font()).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(w().font()).family(), QStringLiteral("Comic Neue"));
}

} // namespace
} // namespace tarvos
