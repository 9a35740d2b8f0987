// The space bar: it plays the current bet, refuses any key when the stake is not covered, turns other
// keys into spaces, and never starts a game inside a running one or beside an open gamble.
#include <gtest/gtest.h>

#include "spin/handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

class SpaceBar : public SpinGame {
protected:
    // Runs the window's key handler for one typed character; returns the character it leaves.
    int type(int character) {
        int key = character;
        w().keyPress(key);
        return key;
    }
};

TEST_F(SpaceBar, PlaysTheButtonOfTheCurrentBet) {
    // The bet button sets the bet from its own number: a wrong button shows as a wrong stake.
    for (int bet : {1, 2, 3, 5, 10, 20}) {
        w().stake.betperline = bet;
        const i32 wagerBefore = w().profile.wager;
        stops(kLose);
        EXPECT_EQ(type(' '), 0) << bet; // swallowed: the focused control must not play it again
        EXPECT_EQ(w().profile.wager - wagerBefore, bet * 25) << bet;
        EXPECT_EQ(w().stake.betperline, bet);
        EXPECT_EQ(w().autoplay.keyguard, 0) << bet;
        EXPECT_TRUE(w().autoplayon->isEnabled()) << bet;
    }
    EXPECT_EQ(w().profile.games, 6);
}

TEST_F(SpaceBar, DoesNothingInAFreeSpinSeries) {
    w().series.freespinmode = -1;
    w().autoplayon->setEnabled(true);
    EXPECT_EQ(type(' '), ' ');
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().autoplay.keyguard, 0);
    EXPECT_TRUE(w().autoplayon->isEnabled());
}

TEST_F(SpaceBar, AnyKeyWithTheStakeNotCoveredAnswersNotEnoughCreditEvenWithSoundOff) {
    w().profile.soundonoff = 0;
    w().profile.bank = 24; // 1 credit on 25 lines
    for (int character : {int(' '), int('a')}) {
        for (bool autoplayonEnabled : {true, false}) {
            fakes.sound.clear();
            w().pannomoney->hide();
            w().autoplayon->setEnabled(autoplayonEnabled);
            EXPECT_EQ(type(character), character);
            EXPECT_EQ(sounds(), std::vector<int>{117});
            EXPECT_FALSE(w().pannomoney->isHidden());
            EXPECT_EQ(w().autoplayon->isEnabled(), autoplayonEnabled);
            EXPECT_EQ(w().autoplay.keyguard, 0);
        }
    }
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().profile.bank, 24);
}

TEST_F(SpaceBar, ALetterBecomesASpaceAndStartsNoGame) {
    w().setFocus(); // the window itself, as after a coin
    EXPECT_EQ(type('x'), ' ');
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_EQ(w().autoplay.keyguard, 0);
    EXPECT_TRUE(w().autoplayon->isEnabled());
}

TEST_F(SpaceBar, ASecondSpaceDuringItsGameIsDroppedAndAutoplayStaysOffUntilTheGameEnds) {
    stops(kLose);
    int second = 0;
    bool autoplayonDuring = true;
    at(100, [&] {
        second = type(' ');
        autoplayonDuring = w().autoplayon->isEnabled();
    });
    type(' ');
    EXPECT_EQ(second, ' ');
    EXPECT_FALSE(autoplayonDuring);
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(fakes.random.remaining(), 0u);
    EXPECT_TRUE(w().autoplayon->isEnabled());
    EXPECT_EQ(w().autoplay.keyguard, 0);
}

TEST_F(SpaceBar, ASpaceDuringAGameStartedByTheMouseIsDropped) {
    stops(kLose);
    int during = 0;
    bool autoplayonDuring = true;
    at(100, [&] {
        during = type(' ');
        autoplayonDuring = w().autoplayon->isEnabled();
    });
    w().play[1]->press();
    EXPECT_EQ(during, ' ');
    EXPECT_FALSE(autoplayonDuring); // left as the running game set it
    EXPECT_EQ(w().profile.games, 1);
    EXPECT_EQ(w().autoplay.keyguard, 0);
}

TEST_F(SpaceBar, DoesNothingWhileTheGamblePanelIsOpen) {
    w().pandouble->show();
    w().profile.bank = 0; // not even the refusal: the amount at risk is outside bank
    EXPECT_EQ(type(' '), ' ');
    EXPECT_EQ(w().profile.games, 0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(w().pannomoney->isHidden());
}

TEST_F(SpaceBar, ATypedSpacePlaysOneGameEvenWithABetButtonFocused) {
    w().show();
    w().play[1]->setFocus();
    ASSERT_EQ(w().focusWidget(), w().play[1]);
    stops(kLose);
    typeKey(Qt::Key_Space);
    EXPECT_EQ(w().profile.games, 1);

    w().setKeyPreview(false);
    typeKey(Qt::Key_Space);
    EXPECT_EQ(w().profile.games, 1);
}

TEST_F(SpaceBar, AnyOtherKeyOnAFocusedButtonPlaysNoGame) {
    // The key turned into a space is a character only: it never presses the button that has the focus.
    w().show();
    for (Qt::Key typed : {Qt::Key_X, Qt::Key_Return}) {
        for (int button : {1, 4}) {
            w().play[button]->setFocus();
            stops(kLose);
            typeKey(typed);
            EXPECT_EQ(w().profile.games, 0) << typed << " on play " << button;
            EXPECT_EQ(w().autoplay.keyguard, 0);
            EXPECT_TRUE(w().autoplayon->isEnabled());
            fakes.random.queue.clear();
        }
    }
}

} // namespace
} // namespace tarvos::spin::testing
