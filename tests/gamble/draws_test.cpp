// The card draws: winning tests, factors and sounds through the buttons, the win and loss sequences,
// the history strip across gambles, overflow and the clicks that arrive while a draw runs.
#include <limits>

#include "gamble/core/rules.h"
#include "gamble_fixture.h"
#include "window/core/amount.h"

namespace tarvos::gamble::testing {
namespace {

class CardDraw : public GambleFixture {
protected:
    void SetUp() override {
        GambleFixture::SetUp();
        offer(250);
        open();
        fakes.sound.clear();
    }
};

TEST_F(CardDraw, EachBetWinsOnlyOnItsSuitsWithItsFactorAndSound) {
    struct Case {
        const char *bet;
        int suit;
        bool won;
        i32 atrisk;
        int winSound;
    };
    const Case cases[] = {
        {"betred", 1, true, 500, 104},    {"betred", 3, true, 500, 104},    {"betred", 2, false, 250, 0},
        {"betblack", 4, true, 500, 103},  {"betblack", 1, false, 250, 0},   {"suitbet1", 1, true, 1000, 110},
        {"suitbet2", 2, true, 1000, 109}, {"suitbet3", 3, true, 1000, 108}, {"suitbet4", 4, true, 1000, 104},
        {"suitbet3", 1, false, 250, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bet << " drawn " << c.suit);
        offer(250);
        open();
        fakes.sound.clear();
        auto *button = w().pandouble->findChild<QAbstractButton *>(c.bet);
        ASSERT_NE(button, nullptr);
        draw(button, c.suit);
        EXPECT_EQ(w().gamble.atrisk, c.atrisk);
        EXPECT_EQ(shown(w().pandouble), c.won);
        EXPECT_TRUE(samePicture(w().piccardholder->picture(), w().imagelistcards.picture(c.suit)));
        const std::vector<int> expected =
            c.won ? std::vector<int>{126, 126, c.winSound} : std::vector<int>{126, 126, 117};
        EXPECT_EQ(sounds(), expected);
    }
}

TEST_F(CardDraw, AWonDrawRaisesTheAmountAndLeavesThePanelOpenForMore) {
    const QString labwin = w().LABWIN->caption();
    draw(w().suitbet[2], 2);

    Tarvos &t = w();
    EXPECT_EQ(t.gamble.atrisk, 1000);
    EXPECT_EQ(t.risklab->caption(), "At Risk  1000");
    EXPECT_EQ(t.lblblackred->caption(), "Black/Red Win = 2000");
    EXPECT_EQ(t.lblsuit->caption(), "Suit Win = 4000");
    EXPECT_TRUE(shown(t.gamblewin));
    EXPECT_EQ(leftTwips(t.gamblewin), 705); // one pixel is 15 twips: Left 700 rounds to pixel 47
    EXPECT_EQ(topTwips(t.gamblewin), 4800);
    EXPECT_TRUE(t.betred->isEnabled() && t.betblack->isEnabled() && t.cancelbet->isEnabled());
    EXPECT_FALSE(t.doublebutton->isEnabled());
    EXPECT_EQ(t.LABWIN->caption(), labwin);
    EXPECT_EQ(t.profile.bank, 10000);
    expectGameButtons(false);

    draw(t.betblack, 4); // the next draw hides the banner first, then shows it again when won
    EXPECT_EQ(t.gamble.atrisk, 2000);
    t.cancelbet->click();
    EXPECT_EQ(t.profile.bank, 12000);
    EXPECT_EQ(t.profile.total, 250 + 2000 - 250);
}

TEST_F(CardDraw, ALostDrawHoldsTheLossInViewThenHandsTheGameBack) {
    QString heldCaption;
    bool heldOpen = false, heldButtons = true, heldLabels = true;
    const auto start = fakes.clock.nowMs();
    std::int64_t lossPassAt = 0;
    fakes.random.push({2});
    // The draw's pass before its outcome queues a look for the loss's pass, just before the hold.
    fakes.clock.post([&] {
        fakes.clock.post([&] {
            lossPassAt = fakes.clock.nowMs();
            heldCaption = w().risklab->caption();
            heldOpen = shown(w().pandouble) && shown(w().gamblelose);
            heldButtons = w().betred->isEnabled() || w().betblack->isEnabled() || w().cancelbet->isEnabled();
            heldLabels = shown(w().lblblackred) || shown(w().lblsuit);
        });
    });
    w().betred->click();

    EXPECT_EQ(heldCaption, "No Win  ");
    EXPECT_TRUE(heldOpen);
    EXPECT_FALSE(heldButtons);
    EXPECT_FALSE(heldLabels);
    EXPECT_GE(fakes.clock.nowMs() - lossPassAt, kLostHoldMs);
    EXPECT_GE(fakes.clock.nowMs() - start, kLostHoldMs);

    Tarvos &t = w();
    EXPECT_TRUE(t.pandouble->isHidden());
    EXPECT_FALSE(t.gamblelose->isHidden()) << "the banner rests inside the hidden panel";
    EXPECT_EQ(topTwips(t.gamblelose), 4800);
    EXPECT_EQ(t.LABWIN->caption(), "No Win");
    EXPECT_EQ(t.lblwin->caption(), " ");
    EXPECT_EQ(t.PANELBANK->caption(), "10000");
    EXPECT_EQ(t.profile.bank, 10000);
    EXPECT_EQ(t.profile.total, 250);
    EXPECT_EQ(t.gamble.atrisk, 250);
    EXPECT_FALSE(t.doublebutton->isEnabled());
    expectGameButtons(true);

    // The next gamble starts from the joker with the banners hidden.
    offer(40);
    open();
    EXPECT_TRUE(t.gamblelose->isHidden());
    EXPECT_TRUE(samePicture(t.piccardholder->picture(), t.imagelistcards.picture(5)));
    EXPECT_TRUE(t.betred->isEnabled());
}

TEST_F(CardDraw, TheStripKeepsTheLastFiveSuitsAcrossGambles) {
    // Eleven draws, over three gambles: won, won, lost; then collected; then the rest.
    const int suits[] = {1, 3, 2, 4, 4, 1, 3, 1, 2, 3, 4};
    auto symbol = [&](int s, const QWidget *b) {
        const int side = std::min(b->width(), b->height()) - 4;
        return w().imagelistcards.picture(5 + s).scaled(side, side, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation);
    };
    auto expectStrip = [&](int drawsDone) {
        SCOPED_TRACE(drawsDone);
        // Read the buttons by place, left to right.
        std::vector<std::pair<int, QWidget *>> byPlace;
        for (int b = 1; b <= 5; ++b)
            if (shown(w().historypic[b]))
                byPlace.emplace_back(leftTwips(w().historypic[b]), w().historypic[b]);
        std::sort(byPlace.begin(), byPlace.end(), [](auto &a, auto &b) { return a.first < b.first; });
        const int first = std::max(0, drawsDone - 5);
        ASSERT_EQ(static_cast<int>(byPlace.size()), drawsDone - first);
        for (int i = 0; i < static_cast<int>(byPlace.size()); ++i) {
            auto *button =
                static_cast<platform::PictureButton *>(byPlace[static_cast<std::size_t>(i)].second);
            EXPECT_TRUE(samePicture(button->picture(), symbol(suits[first + i], button)))
                << "place " << i + 1;
            EXPECT_EQ(topTwips(button), 3960);
        }
    };
    int done = 0;
    auto betOn = [&](int s) { return w().suitbet[s]; };
    for (; done < 5; ++done) { // five won suit bets
        draw(betOn(suits[done]), suits[done]);
        expectStrip(done + 1);
    }
    EXPECT_EQ(w().gamblecount, 5);
    draw(w().betblack, suits[done++]); // 1: lost
    expectStrip(done);
    for (; done < 11;) {
        offer(10);
        open();
        draw(w().betred, suits[done++]); // red wins on 3 and 1, loses on 2 and 4
        expectStrip(done);
        if (shown(w().pandouble)) w().cancelbet->click();
    }
    EXPECT_EQ(w().gamblecount, 6);
}

TEST_F(CardDraw, ADoublingPastTheRangeKeepsTheAmountYetCountsAsWon) {
    w().gamble.atrisk = 1500000000;
    const QString oldRed = w().lblblackred->caption();
    draw(w().betred, 1);
    EXPECT_EQ(w().gamble.atrisk, 1500000000);
    EXPECT_EQ(w().risklab->caption(), "At Risk  1500000000");
    EXPECT_EQ(w().lblblackred->caption(), oldRed);
    EXPECT_TRUE(shown(w().gamblewin));
    EXPECT_TRUE(shown(w().pandouble));
    EXPECT_EQ(sounds().back(), 104);

    w().gamble.atrisk = 500000000; // doubles to 1e9; its double fits, its quadruple does not
    const QString oldSuit = w().lblsuit->caption();
    draw(w().betblack, 2);
    EXPECT_EQ(w().gamble.atrisk, 1000000000);
    EXPECT_EQ(w().lblblackred->caption(), "Black/Red Win = 2000000000");
    EXPECT_EQ(w().lblsuit->caption(), oldSuit);
}

TEST_F(CardDraw, WithSoundOffADrawIsSilentTheLossIncluded) {
    w().profile.soundonoff = 0;
    draw(w().betred, 1);
    draw(w().betred, 2);
    EXPECT_TRUE(fakes.sound.plays().empty());
}

TEST_F(CardDraw, ClicksOnThePanelWhileADrawRunsAreDropped) {
    // The draw's pass of events before its outcome takes a second bet and a collect.
    fakes.clock.post([&] {
        w().betblack->click();
        w().cancelbet->click();
    });
    draw(w().betred, 3);
    EXPECT_EQ(fakes.random.asked.size(), 1u);
    EXPECT_EQ(w().gamble.atrisk, 500);
    EXPECT_TRUE(shown(w().pandouble));
    EXPECT_EQ(w().profile.bank, 10000);
}

TEST_F(CardDraw, AClosingWhileTheDrawIsDecidedBooksItsOutcome) {
    struct Case {
        int suit;
        const char *bank, *total;
    };
    // Red wins: stored as a collect after the draw. Black loses: the stake is gone, the win stays in total.
    for (const Case c : {Case{1, "10500", "500"}, Case{2, "10000", "250"}}) {
        SCOPED_TRACE(c.suit);
        restart();
        offer(250);
        open();
        fakes.random.push({c.suit});
        // The close lands in the draw's pass of events before its outcome, with the card already shown.
        fakes.clock.post([&] { w().queryUnload(); });
        EXPECT_THROW(w().betred->press(), support::ProgramEnded);
        EXPECT_TRUE(samePicture(w().piccardholder->picture(), w().imagelistcards.picture(c.suit)));
        EXPECT_EQ(stored("bank"), c.bank);
        EXPECT_EQ(stored("total"), c.total);
    }
}

} // namespace
} // namespace tarvos::gamble::testing
