// A player's name comes from outside (typed, or read from the store) and is shown as its characters in
// every place that shows it: markup, a shortcut mark or a title mark in it is never acted upon.
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWindow>

#include "options/options_dialog.h"
#include "shown_text.h"
#include "support/game_fixture.h"
#include "window/profile_store.h"
#include "window/tarvos.h"

namespace tarvos::options::testing {
namespace {

// Twelve characters, the longest name that can be typed: a bold tag, a button's shortcut mark and a
// window title's modified mark.
const QString kMarkup = QStringLiteral("<b>x</b>&[*]");
const QString kShown = kMarkup.toUpper();

class NamesShownAsTyped : public support::UnstartedGameFixture {
protected:
    void SetUp() override {
        seedName(1, kMarkup);
        seedName(2, kMarkup);
        ASSERT_TRUE(start());
        window->show();
    }
    void seedName(int slot, const QString &name) {
        fakes.settings.seed(QStringLiteral("tarvos"), profilestore::section(QString::number(slot)),
                            QStringLiteral("currentplayer"), name);
    }
    FrmTarvosOptions *open() {
        window->mnuplayerClick();
        return window->frmtarvosoptions.data();
    }
    // The title as the window system is given it.
    QString shownTitle() const { return window->windowHandle()->title(); }
};

// Laid out as plain text, a label takes the width of every character of its text; as markup, the
// tags would vanish and "x" turn bold.
void expectLabelShows(const QLabel *label, const QString &text) {
    EXPECT_EQ(label->text().toStdString(), text.toStdString());
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(text)) << text.toStdString();
}

// A caption with "&" would draw the next letter underlined instead, and make Alt with it a shortcut.
void expectButtonShows(const QRadioButton *button, const QString &text) {
    EXPECT_EQ(shownOnButton(button->text()).toStdString(), text.toStdString());
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
}

TEST_F(NamesShownAsTyped, TheMainWindowsTitleAtStart) {
    EXPECT_EQ(shownTitle().toStdString(), ("Current Player       " + kMarkup).toStdString());
}

TEST_F(NamesShownAsTyped, TheSlotButtonsAndTheCurrentPlayerWhenTheDialogOpens) {
    FrmTarvosOptions *d = open();
    ASSERT_NE(d, nullptr);
    expectButtonShows(d->machine[1], kShown);
    expectButtonShows(d->machine[2], kShown);
    expectLabelShows(d->lblcurrentplayer, "Current Player    " + kShown);
    EXPECT_EQ(shownTitle().toStdString(), ("Current Player       " + kShown).toStdString());
}

TEST_F(NamesShownAsTyped, TheSlotButtonTheCurrentPlayerAndTheTitleAfterASlotClick) {
    FrmTarvosOptions *d = open();
    d->machine[2]->click();
    expectButtonShows(d->machine[2], kShown);
    expectLabelShows(d->lblcurrentplayer, "Current Player    " + kShown);
    EXPECT_EQ(shownTitle().toStdString(), ("Current Player       " + kShown).toStdString());
}

TEST_F(NamesShownAsTyped, TheSlotButtonTheCurrentPlayerAndTheTitleOfANameTyped) {
    seedName(3, QString());
    FrmTarvosOptions *d = open();
    d->machine[3]->click();
    d->player1->setText(kMarkup);
    d->player1Enter();
    EXPECT_EQ(window->profile.currentplayer.toStdString(), kMarkup.toStdString());
    expectButtonShows(d->machine[3], kShown);
    expectLabelShows(d->lblcurrentplayer, "Current Player  " + kShown);
    EXPECT_EQ(shownTitle().toStdString(), ("Current Player       " + kShown).toStdString());
    // An empty entry shows the name again.
    d->player1Enter();
    expectLabelShows(d->lblcurrentplayer, "Current Player  " + kShown);
}

TEST_F(NamesShownAsTyped, TheCurrentPlayerAfterTheDetailsAreDeleted) {
    FrmTarvosOptions *d = open();
    fakes.messages.answers.push_back(true);
    QPointer<QLabel> current = d->lblcurrentplayer;
    d->BtndeletedetailsClick();
    ASSERT_FALSE(current.isNull()); // closed, not yet deleted
    expectLabelShows(current, "Current Player   " + kShown);
}

} // namespace
} // namespace tarvos::options::testing
