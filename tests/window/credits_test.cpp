/*
 * Checks the credit buttons and meters on a started game. A banknote adds 5000 credits to the bank
 * and to `amountinvested` unless the bank is above 45000; a refused note shows one message box and
 * changes nothing. Coins add 20 credits with no limit. Either addition that would pass the 32-bit
 * range leaves that one value unchanged. The meters show the bank as credits and as dollars in the
 * user's decimal separator, and the credits meter grows or shrinks from its left edge.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "support/game_fixture.h"

namespace tarvos {
namespace {

using support::GameFixture;

class Credits : public GameFixture {};

// 45000 + 5000 lands exactly on the 50000 limit and is taken, while 45001 is refused. A negative
// bank of −20 becomes 4980. Key preview is switched back on only when the note is taken.
TEST_F(Credits, BanknoteIsTakenUpToFiftyThousandAndRefusedAbove) {
    struct Case {
        i32 bank;
        i32 bankAfter;
        i32 investedAfter;
        bool refused;
    };
    for (const Case c :
         {Case{45000, 50000, 5100, false}, Case{45001, 45001, 100, true}, Case{0, 5000, 5100, false},
          Case{-20, 4980, 5100, false}, Case{50010, 50010, 100, true}}) {
        // Each case counts only its own message boxes.
        fakes.messages.shown.clear();
        w().profile.bank = c.bank;
        w().profile.amountinvested = 100;
        w().setKeyPreview(false);
        w().notes->press();
        EXPECT_EQ(w().profile.bank, c.bankAfter) << c.bank;
        EXPECT_EQ(w().profile.amountinvested, c.investedAfter) << c.bank;
        EXPECT_EQ(fakes.messages.shown.size(), c.refused ? 1u : 0u) << c.bank;
        EXPECT_EQ(w().KeyPreview(), !c.refused) << c.bank;
        if (!c.refused) {
            EXPECT_EQ(w().PANELBANK->text(), QString::number(c.bankAfter));
        }
    }
}

// A refused note leaves the no-credit notice showing and the bank meter unchanged.
TEST_F(Credits, RefusedBanknoteShowsTheLimitMessageAndChangesNothing) {
    w().profile.bank = 45001;
    w().refreshCreditMeters();
    w().pannomoney->show();
    w().notes->press();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    const auto &box = fakes.messages.shown[0];
    EXPECT_FALSE(box.isQuestion);
    EXPECT_EQ(box.title, QStringLiteral("Tolvik-Slots"));
    EXPECT_EQ(box.text, QStringLiteral("Sorry... You've reached the limit, \rPlease lose some more first\r"
                                       "(Shouldn't take toooo long !!!)"));
    EXPECT_FALSE(w().pannomoney->isHidden());
    EXPECT_EQ(w().PANELBANK->text(), QStringLiteral("45001"));
}

// Coins take 49990 to 50010, past the limit, and hide the notice. At that bank a banknote is
// refused, which gives the one message box counted.
TEST_F(Credits, CoinsPassTheLimitFreelyAndHideTheNoCreditNotice) {
    w().profile.bank = 49990;
    w().pannomoney->show();
    w().setKeyPreview(false);
    w().COINSIN->press();
    EXPECT_EQ(w().profile.bank, 50010);
    EXPECT_EQ(w().profile.amountinvested, 20);
    EXPECT_TRUE(w().pannomoney->isHidden());
    EXPECT_TRUE(w().KeyPreview());
    EXPECT_EQ(w().PANELBANK->text(), QStringLiteral("50010"));
    EXPECT_EQ(w().Lblcredit->text(), QStringLiteral("$ 500.1"));
    w().notes->press();
    EXPECT_EQ(w().profile.bank, 50010);
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.sound.events.empty()) << "the credit buttons play no sound";
}

// After a banknote the focus stays on the `notes` button. After a coin it moves to the window, or
// to no widget.
TEST_F(Credits, CoinMovesTheFocusToTheWindowAndBanknoteLeavesIt) {
    w().notes->setFocus();
    w().notes->press();
    EXPECT_EQ(w().focusWidget(), w().notes);
    w().COINSIN->press();
    EXPECT_NE(w().focusWidget(), w().notes);
    EXPECT_TRUE(w().focusWidget() == nullptr || w().focusWidget() == &w());
}

// 2147483640 + 20 does not fit in 32 bits, so the bank is kept while the invested total still
// rises by 20. In the second part, the invested total overflows and is kept, while the bank still
// gets its 5000.
TEST_F(Credits, AnAdditionBeyondThirtyTwoBitsLeavesThatValueUnchanged) {
    w().profile.bank = 2147483640;
    w().profile.amountinvested = 5;
    w().COINSIN->press();
    EXPECT_EQ(w().profile.bank, 2147483640);
    EXPECT_EQ(w().profile.amountinvested, 25);
    w().profile.bank = 100;
    w().profile.amountinvested = 2147483000;
    w().notes->press();
    EXPECT_EQ(w().profile.bank, 5100);
    EXPECT_EQ(w().profile.amountinvested, 2147483000);
}

TEST_F(Credits, MetersShowTheBankAsCreditsAndDollars) {
    struct Case {
        i32 bank;
        const char *plain;
        const char *dollars;
    };
    for (const Case c :
         {Case{0, "0", "$ 0"}, Case{5, "5", "$ 0.05"}, Case{1234, "1234", "$ 12.34"},
          Case{1250, "1250", "$ 12.5"}, Case{50000, "50000", "$ 500"}, Case{-5, "-5", "$ -0.05"}}) {
        w().profile.bank = c.bank;
        w().refreshCreditMeters();
        EXPECT_EQ(w().PANELBANK->text(), QString::fromLatin1(c.plain));
        EXPECT_EQ(w().Lblcredit->text(), QString::fromLatin1(c.dollars));
    }
}

// The old default locale is restored at the end so later tests see the usual separator; the plain
// meter never changes with the locale.
TEST_F(Credits, DollarMeterFollowsTheUsersDecimalSeparator) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    w().profile.bank = 1234;
    w().refreshCreditMeters();
    EXPECT_EQ(w().Lblcredit->text(), QStringLiteral("$ 12,34"));
    EXPECT_EQ(w().PANELBANK->text(), QStringLiteral("1234"));
    QLocale::setDefault(before);
}

// Going from 5 to 123456789 widens the meter while its left position stays put; going back to 5
// restores the narrow width.
TEST_F(Credits, MeterSizedToItsTextGrowsAndShrinksFromItsLeft) {
    const QPoint place = w().PANELBANK->pos();
    w().profile.bank = 5;
    w().refreshCreditMeters();
    const int narrow = w().PANELBANK->width();
    w().profile.bank = 123456789;
    w().refreshCreditMeters();
    EXPECT_GT(w().PANELBANK->width(), narrow);
    EXPECT_EQ(w().PANELBANK->pos(), place);
    w().profile.bank = 5;
    w().refreshCreditMeters();
    EXPECT_EQ(w().PANELBANK->width(), narrow);
}

} // namespace
} // namespace tarvos
