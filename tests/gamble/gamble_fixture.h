// The game window with a gamble offer standing, ready to open the panel and draw scripted cards.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include <QImage>

#include "platform/controls.h"
#include "spin/handlers_fixture.h"

namespace tarvos::gamble::testing {

class GambleFixture : public spin::testing::SpinGame {
protected:
    void SetUp() override {
        SpinGame::SetUp();
        w().profile.soundonoff = -1;
    }

    // The offer after a won paid game of `win` credits, already credited to bank.
    void offer(i32 win, i32 bankBefore = 10000) {
        w().game.thiswin = win;
        w().profile.bank = bankBefore + win;
        w().profile.total = win;
        w().doublebutton->setEnabled(true);
    }
    // A new window in place of the one the fixture started (after a test has ended the program), on
    // the same store.
    void restart() {
        ASSERT_TRUE(start());
        w().profile.soundonoff = -1;
    }
    // The value of a key of player 1 in the store.
    std::string stored(const char *key) const {
        return fakes.settings.value("tarvos", "player1", key).toStdString();
    }
    // Opens the panel as the player's click does.
    void open() {
        ASSERT_TRUE(w().doublebutton->isEnabled());
        w().doublebutton->click();
        ASSERT_TRUE(shown(w().pandouble));
    }
    // One draw with the suit the card comes up with.
    void draw(QAbstractButton *bet, int suit) {
        fakes.random.push({suit});
        bet->click();
    }

    int leftTwips(const QWidget *widget) const { return widget->x() * 15; }
    int topTwips(const QWidget *widget) const { return widget->y() * 15; }
    static bool samePicture(const QPixmap &a, const QPixmap &b) {
        return !a.isNull() && a.toImage() == b.toImage();
    }

    // The game buttons that the open panel locks.
    void expectGameButtons(bool enabled) {
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(w().play[n]->isEnabled(), enabled) << "play " << n;
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(w().payline[n]->isEnabled(), enabled) << "payline " << n;
        EXPECT_EQ(w().COINSIN->isEnabled(), enabled);
        EXPECT_EQ(w().KeyPreview(), enabled);
    }
};

} // namespace tarvos::gamble::testing
