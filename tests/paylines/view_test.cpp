// The pay-line view: entering hides the game screen, pointing at a marker draws its line in the view
// colour, leaving brings the game screen back with the flash and the buttons running again; the view
// is refused inside a game and while the gamble panel is open.
#include <gtest/gtest.h>

#include "paylines_fixture.h"
#include "window/core/intervals.h"

namespace tarvos::paylines::testing {
namespace {

class PaylineView : public PaylinesGame {
protected:
    void enter() { w().Mnupaylines->trigger(); }
    void leave() { w().Btnreturn2game->click(); }
    bool inView() { return shown(w().Btnreturn2game); }
    void expectGameScreen() {
        EXPECT_FALSE(inView());
        for (int n = 1; n <= 5; ++n) {
            EXPECT_TRUE(shown(w().reel(n))) << n;
            EXPECT_TRUE(shown(w().Picture[n])) << n;
        }
        EXPECT_TRUE(w().mnuplayer->isVisible());
        EXPECT_TRUE(w().Mnupaylines->isVisible());
    }
};

TEST_F(PaylineView, EnteringHidesTheGameScreenStopsTheFlashAndAutoplayAndEnablesEveryMarker) {
    w().tmrlineflash.start();
    w().tmrautospin.start();
    w().Timer4.start();
    w().Lineflash[1]->setVisible(true);
    w().flasher[3]->show();
    w().lin[7]->hide(); // a blinking marker left hidden by the flash
    w().doublebutton->setEnabled(true);
    w().pannomoney->show();
    enter();

    EXPECT_TRUE(inView());
    EXPECT_EQ(w().Btnreturn2game->text(),
              "Move Mouse Curser Over Line Markers To View PayLines ( CLICK TO RETURN TO GAME )");
    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_TRUE(w().Timer4.isEnabled()); // the animations go on, unseen
    EXPECT_EQ(segmentsShown(), 0);       // no line drawn until a marker is pointed at
    EXPECT_FALSE(w().KeyPreview());
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(shown(w().reel(n))) << n;
        EXPECT_FALSE(shown(w().Picture[n])) << n;
        EXPECT_FALSE(shown(w().payline[n])) << n;
    }
    for (int n = 1; n <= 15; ++n)
        EXPECT_FALSE(shown(w().flasher[n])) << n;
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(shown(w().play[n])) << n;
    for (const QWidget *b : {static_cast<QWidget *>(w().COINSIN), static_cast<QWidget *>(w().doublebutton),
                             static_cast<QWidget *>(w().notes), static_cast<QWidget *>(w().autoplayon),
                             static_cast<QWidget *>(w().autoplayoff)})
        EXPECT_FALSE(shown(b)) << b->objectName().toStdString();
    EXPECT_TRUE(w().doublebutton->isEnabled()); // only hidden
    EXPECT_TRUE(w().COINSIN->isEnabled());
    for (QAction *a : {w().mnuplayer, w().mnuabout, w().mnuptble, w().Mnupaylines})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    EXPECT_TRUE(w().mnuhelp->isVisible());
    EXPECT_TRUE(w().mnuexit->isVisible());
    for (int k = 1; k <= 26; ++k) {
        EXPECT_TRUE(w().lin[k]->isEnabled()) << k; // marker 20, disabled at design, too
        EXPECT_TRUE(shown(w().lin[k])) << k;
    }
    EXPECT_TRUE(shown(w().pannomoney));
    EXPECT_TRUE(showsPicture(7, 7)); // the view never changes a marker's picture
}

TEST_F(PaylineView, PointingAtAMarkerDrawsItsLineInTheViewColour) {
    w().payline[1]->press(); // grey markers draw their lines like lit ones
    enter();
    struct Case {
        int marker, line;
    };
    // 14 (six segments) then 2 (one) leaves a single segment; 26 is line 1; 7 is black in the view.
    const Case cases[] = {{14, 14}, {2, 2}, {14, 14}, {26, 1}, {1, 1}, {7, 7}, {20, 20}, {25, 25}, {4, 4}};
    for (const Case &c : cases) {
        point(c.marker);
        expectLineDrawn(c.line, windisplay::linepath[static_cast<std::size_t>(c.line)].view);
    }
    point(7);
    EXPECT_EQ(w().Lineflash[1]->colour(), QColor(Qt::black));
    point(26);
    EXPECT_EQ(w().Lineflash[1]->colour(), QColor(0, 255, 255)); // line 1 cyan
    EXPECT_EQ(segmentsShown(), 1);
}

TEST_F(PaylineView, PointingPlaysNoSoundAndTheLineStaysWhenThePointerLeaves) {
    enter();
    fakes.sound.clear();
    point(9);
    QEvent leaveEvent(QEvent::Leave);
    QApplication::sendEvent(w().surface, &leaveEvent);
    expectLineDrawn(9, windisplay::linepath[9].view);
    EXPECT_TRUE(fakes.sound.plays().empty());
}

TEST_F(PaylineView, LeavingBringsTheGameScreenBackWithTheButtonsEnabled) {
    for (int n = 1; n <= 6; ++n)
        w().play[n]->setEnabled(false);
    w().notes->setEnabled(false);
    w().autoplayon->setEnabled(false);
    enter();
    point(5);
    leave();

    expectGameScreen();
    EXPECT_TRUE(w().tmrlineflash.isEnabled()); // always, whatever it did before
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_TRUE(w().KeyPreview());
    EXPECT_EQ(segmentsShown(), 0);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(shown(w().play[n]) && w().play[n]->isEnabled()) << n;
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(shown(w().payline[n]) && w().payline[n]->isEnabled()) << n;
    EXPECT_TRUE(shown(w().COINSIN) && w().COINSIN->isEnabled());
    EXPECT_TRUE(shown(w().notes) && w().notes->isEnabled());
    EXPECT_TRUE(shown(w().autoplayon) && w().autoplayon->isEnabled());
    EXPECT_FALSE(shown(w().autoplayoff));
    EXPECT_TRUE(shown(w().doublebutton));
    EXPECT_FALSE(w().doublebutton->isEnabled()); // shown, never enabled by the return
    for (QAction *a : {w().mnuplayer, w().mnuabout, w().mnuptble, w().Mnupaylines})
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
    for (int k = 1; k <= 25; ++k) {
        EXPECT_FALSE(w().lin[k]->isEnabled()) << k;
        EXPECT_TRUE(shown(w().lin[k])) << k;
    }
    EXPECT_TRUE(w().lin[26]->isEnabled());
}

TEST_F(PaylineView, TheSpaceBarStartsNoGameInTheViewAndPlaysTheBetAgainAfterLeaving) {
    // An active window moves the focus on as each button is hidden, until none can take it.
    activate();
    w().play[1]->setFocus();
    auto space = [this] { typeKey(Qt::Key_Space); };
    enter();
    stops(spin::testing::kLose);
    space();
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().autoplay.autoplaymode, 0); // no hidden button pressed either
    EXPECT_TRUE(inView());
    leave();
    space();
    EXPECT_EQ(w().profile.games, 1);
}

TEST_F(PaylineView, AStandingGambleOfferSurvivesTheView) {
    w().doublebutton->setEnabled(true);
    enter();
    leave();
    EXPECT_TRUE(shown(w().doublebutton));
    EXPECT_TRUE(w().doublebutton->isEnabled());
}

TEST_F(PaylineView, LeavingWithAutoplayOnRestartsItsTimerAndShowsTheOffButton) {
    enter();
    w().autoplay.autoplaymode = 10;
    leave();
    EXPECT_TRUE(w().tmrautospin.isEnabled());
    EXPECT_FALSE(shown(w().autoplayon));
    EXPECT_TRUE(shown(w().autoplayoff));
}

TEST_F(PaylineView, AfterAWonGameTheFlashResumesWithItsWinningLinesOnLeaving) {
    stops(spin::testing::kWin29);
    w().play[1]->press();
    ASSERT_GT(w().game.thiswin, 0);
    enter();
    point(3);
    leave();

    // The first ticks search the winning lines from line 1 and show the first one in its flash colour.
    for (int t = 0; t < 10 && segmentsShown() == 0; ++t)
        fakes.clock.advance(intervals::tmrlineflash);
    const int line = w().flashline;
    ASSERT_GE(line, 1);
    EXPECT_NE(w().game.winline[line], 0);
    expectLineDrawn(line, windisplay::linepath[static_cast<std::size_t>(line)].flash);
    EXPECT_TRUE(w().tmrlineflash.isEnabled());
}

TEST_F(PaylineView, AtStartTheFlashStartedByLeavingStopsItselfAtItsFirstTick) {
    enter();
    leave();
    ASSERT_TRUE(w().tmrlineflash.isEnabled());
    nextTick();
    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    EXPECT_EQ(segmentsShown(), 0);
}

TEST_F(PaylineView, OnTheGameScreenOnlyMarker26DrawsUntilTheNextGameEnds) {
    enter();
    leave();
    point(5);
    EXPECT_EQ(segmentsShown(), 0); // markers 1 to 25 are disabled again
    point(26);
    expectLineDrawn(1, windisplay::linepath[1].view);

    stops(spin::testing::kLose);
    w().play[1]->press();
    point(26);
    EXPECT_EQ(segmentsShown(), 0);
    EXPECT_FALSE(w().lin[26]->isEnabled());
}

TEST_F(PaylineView, TheViewCanBeEnteredAgainAtOnce) {
    enter();
    leave();
    enter();
    EXPECT_TRUE(inView());
    point(11);
    expectLineDrawn(11, windisplay::linepath[11].view);
    leave();
    expectGameScreen();
}

TEST_F(PaylineView, TheCommandIsRefusedWhileTheGamblePanelIsOpen) {
    w().pandouble->show();
    w().MnupaylinesClick();
    expectGameScreen();
    EXPECT_TRUE(w().KeyPreview());
}

TEST_F(PaylineView, TheCommandIsRefusedWhileTheReelsOfAGameTurn) {
    stops(spin::testing::kLose);
    bool wasInView = true;
    at(100, [&] {
        w().MnupaylinesClick();
        wasInView = inView();
    });
    w().play[1]->press();
    EXPECT_FALSE(wasInView);
    expectGameScreen();
}

TEST_F(PaylineView, TheReturnIsDroppedInsideARunningGameSoNoSecondGameCanStart) {
    enter();
    stops(spin::testing::kLose);
    bool betEnabled = true, stillInView = false;
    at(100, [&] {
        w().Btnreturn2gameClick();
        betEnabled = w().play[1]->isEnabled();
        stillInView = inView();
    });
    w().play[1]->press(); // a program press runs even on a hidden button
    EXPECT_FALSE(betEnabled);
    EXPECT_TRUE(stillInView);
    EXPECT_EQ(w().profile.games, 1);
    leave();
    expectGameScreen();
}

} // namespace
} // namespace tarvos::paylines::testing
