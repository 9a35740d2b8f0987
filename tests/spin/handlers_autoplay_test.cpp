// Automatic play on the game window: the one-time notice, the pause after a win, the next game at
// once after a loss (queued, never nested), and switching off during a pause or a game.
#include <gtest/gtest.h>
#include <memory>

#include "handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

const QString kNoticeText = QStringLiteral(" ..............PLEASE READ.................\r"
                                           " When you use this function all other Functions are\r"
                                           "   unavailable to you until you turn the Autoplay OFF \r"
                                           " To turn Autoplay OFF Click on the Autoplayoff button.\r"
                                           "  \r"
                                           "  This message will not appear again");

class Autoplay : public SpinGame {
protected:
    QString notice() const { return fakes.settings.value("kestrun", "notice", "autoplay"); }
    // Switches autoplay on with too little credit: the first game is refused and autoplay ends, so the
    // notice rule is seen without any game.
    void switchOnRefused() {
        w().profile.bank = 0;
        w().autoplayonClick();
    }
};

struct NoticeCase {
    const char *stored; // nullptr: no entry
    bool shown;
};

TEST_F(Autoplay, TheNoticeShowsForZeroOrNoNumberAndOnlyOnceARun) {
    const NoticeCase cases[] = {{nullptr, true}, {"0", true}, {"5", false}, {"-1", false},
                                {"70000", true}, {"x", true}, {" 0", true}};
    for (const NoticeCase &c : cases) {
        window.reset();
        fakes.settings = {};
        fakes.messages.shown.clear();
        if (c.stored) fakes.settings.seed("kestrun", "notice", "autoplay", c.stored);
        ASSERT_TRUE(start());
        switchOnRefused();
        ASSERT_EQ(fakes.messages.shown.size(), c.shown ? 1u : 0u) << (c.stored ? c.stored : "none");
        if (c.shown) {
            EXPECT_EQ(fakes.messages.shown[0].title, "Tolvik-Slots");
            EXPECT_EQ(fakes.messages.shown[0].text, kNoticeText);
        }
        EXPECT_EQ(notice(), "-1");
        // A later switch-on of the same run never shows it, whatever the store holds then.
        fakes.settings.seed("kestrun", "notice", "autoplay", "nonsense");
        switchOnRefused();
        EXPECT_EQ(fakes.messages.shown.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(Autoplay, SwitchingOnLocksTheMenusAndPlaysTheCurrentBet) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kWin29);
    w().play[6]->press(); // by hand at a bet of 20: 500 staked, 580 won
    stops(kWin29);
    w().autoplayonClick();
    EXPECT_EQ(w().profile.games, 2);
    EXPECT_EQ(w().stake.betperline, 20);
    EXPECT_EQ(w().autoplay.autoplaymode, 10);
    EXPECT_FALSE(w().KeyPreview());
    EXPECT_FALSE(w().mnuplayer->isEnabled());
    EXPECT_FALSE(w().mnuabout->isEnabled());
    EXPECT_FALSE(w().mnuptble->isEnabled());
    EXPECT_FALSE(w().Mnupaylines->isEnabled());
    EXPECT_TRUE(w().mnuhelp->isEnabled());
    EXPECT_TRUE(w().mnuexit->isEnabled());
    EXPECT_FALSE(w().autoplayoff->isHidden());
    EXPECT_TRUE(w().autoplayon->isHidden());
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(w().play[n]->isEnabled()) << n; // locked between games
    EXPECT_FALSE(w().COINSIN->isEnabled());
    EXPECT_FALSE(w().doublebutton->isEnabled()); // no gamble under autoplay
    EXPECT_TRUE(w().tmrautospin.isEnabled());
    EXPECT_TRUE(w().tmrcounttimes.isEnabled());

    w().autoplayoffClick();
    EXPECT_EQ(w().focusWidget(), w().play[6]);
}

TEST_F(Autoplay, AfterAWinTheNextGameWaitsForThePause) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    w().profile.soundonoff = -1;
    stops(kWin29); // autodelay 30
    w().autoplayonClick();
    ASSERT_EQ(w().autoplay.autodelay, 30);
    stops(kLose);
    stops(kWin29);
    ASSERT_TRUE(runUntil([&] { return w().autoplay.counttimes >= 30; }, 20000));
    EXPECT_EQ(w().profile.games, 1);
    ASSERT_TRUE(runUntil([&] { return w().profile.games == 3; }, 20000));
    EXPECT_EQ(fakes.random.remaining(), 0u);
}

TEST_F(Autoplay, TheTickStartsAGameOnlyOnceTheCountPassesThePause) {
    w().autoplay.autoplaymode = 10;
    w().autoplay.autodelay = 30;
    w().autoplay.counttimes = 30;
    w().tmrautospinTimer();
    EXPECT_EQ(w().profile.games, 0);

    w().autoplay.counttimes = 31;
    stops(kWin29);
    w().tmrautospinTimer();
    EXPECT_EQ(w().profile.games, 1);

    w().autoplay.autoplaymode = 0;
    w().autoplay.counttimes = 500;
    w().tmrautospinTimer();
    EXPECT_EQ(w().profile.games, 1);
}

TEST_F(Autoplay, AfterALossTheNextGameIsQueuedBehindTheClick) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    for (int n = 0; n < 5; ++n)
        stops(kLose);
    stops(kWin29);
    w().autoplayonClick();
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_FALSE(w().gameInProgress());
    EXPECT_EQ(fakes.clock.pendingPostCount(), 1u);
    // Each game runs from the event loop, after the click before it returned.
    for (int games = 2; games <= 6; ++games) {
        fakes.clock.doEvents(); // one pass: the call queued before it, not the one it queues
        EXPECT_EQ(w().profile.games, games);
    }
    EXPECT_EQ(fakes.clock.pendingPostCount(), 0u); // the win waits for its pause
    EXPECT_EQ(fakes.random.remaining(), 0u);
}

TEST_F(Autoplay, SwitchingOffInThePauseStopsTheNextGameButNotTheCount) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kWin29);
    w().autoplayonClick();
    fakes.clock.advance(1000);
    w().autoplayoffClick();
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_TRUE(w().tmrcounttimes.isEnabled());
    EXPECT_TRUE(w().KeyPreview());
    EXPECT_TRUE(w().mnuplayer->isEnabled());
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(w().play[n]->isEnabled()) << n;
    const auto counted = w().autoplay.counttimes;
    fakes.clock.advance(20000);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_GT(w().autoplay.counttimes, counted);
}

TEST_F(Autoplay, SwitchingOffDuringAGameLetsItEndAndStartsNoPause) {
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kLose);
    at(100, [&] {
        w().autoplayoffClick();
        w().play[1]->press(); // enabled by the switch-off, but the game still runs: dropped
    });
    w().autoplayonClick();
    fakes.clock.runPending();
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_FALSE(w().tmrcounttimes.isEnabled());
    EXPECT_EQ(fakes.clock.pendingPostCount(), 0u);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(w().play[n]->isEnabled()) << n;
}

TEST_F(Autoplay, ASwitchOnWhileTheGameStillRunsIsDropped) {
    // The game's own click enables autoplayon and lets events run before it returns: a switch-on there
    // would start autoplay around a dropped first game, with no count running towards the next one.
    fakes.settings.seed("kestrun", "notice", "autoplay", "-1");
    stops(kWin29);
    bool clicked = false;
    auto probe = std::make_shared<int>(0);
    *probe = fakes.clock.startTimer(1, [&, probe] {
        if (clicked || !w().gameInProgress() || !w().autoplayon->isEnabled()) return;
        clicked = true;
        w().autoplayonClick();
    });
    w().play[1]->press();
    fakes.clock.stopTimer(*probe);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(w().autoplay.autoplaymode, 0);
    EXPECT_FALSE(w().autoplayon->isHidden());
    EXPECT_TRUE(w().autoplayoff->isHidden());
    EXPECT_TRUE(w().mnuplayer->isEnabled());
    EXPECT_FALSE(w().tmrautospin.isEnabled());
    EXPECT_TRUE(w().play[1]->isEnabled());
    EXPECT_TRUE(w().doublebutton->isEnabled()); // the win stays offered for the gamble

    // Once the click has returned the switch-on works.
    stops(kWin29);
    w().autoplayonClick();
    EXPECT_EQ(w().autoplay.autoplaymode, 10);
    EXPECT_EQ(w().profile.games, 2);
}

TEST_F(Autoplay, TheCountStopsAtTheTopOfItsRange) {
    w().autoplay.counttimes = 32766;
    w().tmrcounttimesTimer();
    EXPECT_EQ(w().autoplay.counttimes, 32767);
    w().tmrcounttimesTimer();
    EXPECT_EQ(w().autoplay.counttimes, 32767);
}

TEST_F(Autoplay, AnOpenGambleRefusesTheSwitchOn) {
    w().pandouble->show();
    w().autoplayonClick();
    EXPECT_EQ(w().autoplay.autoplaymode, 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(w().profile.games, 0);
}

} // namespace
} // namespace tarvos::spin::testing
