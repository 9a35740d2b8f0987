#include <vector>

#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "options_fixture.h"

namespace tarvos::options::testing {
namespace {

using SettingsAndScreenSize = OptionsDialog;

TEST_F(SettingsAndScreenSize, SpeedButtonsWriteTheirSpeedAndNameTheButton) {
    FrmTarvosOptions *d = open();
    const int speeds[] = {1, 2, 4, 8, 10};
    for (int i = 4; i >= 0; --i) {
        d->setspeed[i]->click();
        EXPECT_EQ(w().profile.reelspeed, speeds[i]);
        EXPECT_EQ(d->speedlab->text(), "Current Speed =   " + QString::number(i + 1));
    }
}

TEST_F(SettingsAndScreenSize, OpeningSelectsTheButtonsOfTheCurrentSettings) {
    w().profile.reelspeed = 10;
    w().profile.machinepay = 4;
    w().profile.soundonoff = -1;
    w().profile.winroll = 1;
    FrmTarvosOptions *d = open();
    EXPECT_TRUE(d->setspeed[4]->isChecked());
    EXPECT_EQ(d->speedlab->text(), "Current Speed =   5");
    EXPECT_TRUE(d->Amtpayout[1]->isChecked());
    EXPECT_TRUE(d->sounds[1]->isChecked());
    EXPECT_TRUE(d->wincounter[1]->isChecked());
    EXPECT_EQ(w().profile.winroll, 1);
}

TEST_F(SettingsAndScreenSize, WinCounterButtonsShowOnlyTheChosenCaption) {
    FrmTarvosOptions *d = open();
    d->wincounter[1]->click();
    EXPECT_EQ(w().profile.winroll, 1);
    EXPECT_EQ(d->wincounter[1]->text(), " ON");
    EXPECT_EQ(d->wincounter[2]->text(), "");
    d->wincounter[2]->click();
    EXPECT_EQ(w().profile.winroll, 0);
    EXPECT_EQ(d->wincounter[1]->text(), "");
    EXPECT_EQ(d->wincounter[2]->text(), " OFF");
}

TEST_F(SettingsAndScreenSize, EveryButtonCaptionAndTheNoteFitTheirPlaces) {
    FrmTarvosOptions *d = open();
    std::vector<QAbstractButton *> buttons = {d->sounds[1],      d->sounds[2],        d->cmdorigonal,
                                              d->cmdlargescreen, d->Btndeletedetails, d->btnokplayer};
    for (int i = 0; i < 3; ++i)
        buttons.push_back(d->Amtpayout[i]);
    for (int i = 0; i < 5; ++i)
        buttons.push_back(d->setspeed[i]);
    for (QAbstractButton *b : buttons) {
        // The caption beside a round button's indicator, or inside a push button's bevel.
        const QStyle *style = b->style();
        const int beside = qobject_cast<QRadioButton *>(b)
                               ? style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                                     style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
                               : 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        EXPECT_LE(beside + b->fontMetrics().tightBoundingRect(b->text()).right(), b->width())
            << b->text().toStdString();
    }
    // The note's three lines stand whole in the box, without a scroll bar.
    const QFontMetrics metrics(d->Text1->font());
    const int inner = d->Text1->contentsRect().width() - 2;
    for (const char *line : {"Note :- Some machines", "may not support this", "option."})
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(line)), inner) << line;
    EXPECT_LE(3 * metrics.lineSpacing(), d->Text1->contentsRect().height());
}

TEST_F(SettingsAndScreenSize, SoundAndPayoutButtonsWriteTheirValues) {
    FrmTarvosOptions *d = open();
    d->sounds[1]->click();
    EXPECT_EQ(w().profile.soundonoff, -1);
    d->sounds[2]->click();
    EXPECT_EQ(w().profile.soundonoff, 0);
    const int pays[] = {5, 4, 3};
    for (int i : {2, 0, 1}) {
        d->Amtpayout[i]->click();
        EXPECT_EQ(w().profile.machinepay, pays[i]);
    }
}

TEST_F(SettingsAndScreenSize, DreamMachineIsStoredOnCloseButReplacedByAnotherSlotsOwn) {
    FrmTarvosOptions *d = open();
    d->Amtpayout[2]->click();
    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored(1, "machinepay"), "3");

    seedSlot(2, player("Bo", 0, 0)); // payout 5
    d = open();
    d->Amtpayout[2]->click();
    d->machine[2]->click();
    EXPECT_EQ(w().profile.machinepay, 5);
    EXPECT_TRUE(d->Amtpayout[0]->isChecked());
}

TEST_F(SettingsAndScreenSize, LargeScreenSwitchesOnlyWhenNeitherDimensionMatches) {
    struct Case {
        int width, height;
        bool switches;
    };
    const Case cases[] = {{1024, 768, true}, {800, 600, false}, {1024, 600, false}, {800, 480, false}};
    for (const Case &c : cases) {
        fakes.screen.screenSize = QSize(c.width, c.height);
        fakes.display.requests.clear();
        fakes.messages.shown.clear();
        w().move(40, 30);
        FrmTarvosOptions *d = open();
        d->cmdlargescreen->click();
        EXPECT_TRUE(closed()) << c.width << "x" << c.height;
        EXPECT_TRUE(w().isEnabled());
        if (c.switches) {
            ASSERT_FALSE(fakes.display.requests.empty());
            EXPECT_EQ(fakes.display.requests.back(), (support::FakeDisplayModes::Request{false, 800, 600}));
            EXPECT_EQ(w().pos(), QPoint(0, 0));
            EXPECT_TRUE(fakes.messages.shown.empty());
        } else {
            EXPECT_TRUE(fakes.display.requests.empty());
            ASSERT_EQ(fakes.messages.shown.size(), 1u);
            EXPECT_EQ(fakes.messages.shown[0].title, "Slots_Tarvos");
            EXPECT_EQ(fakes.messages.shown[0].text, "Already 800 X 600 resolution !!\r");
        }
    }
}

TEST_F(SettingsAndScreenSize, OriginalScreenSizeAsksForTheStoredModeEvenWhenNeverSwitched) {
    w().move(40, 30);
    FrmTarvosOptions *d = open();
    d->cmdorigonal->click();
    EXPECT_TRUE(closed());
    ASSERT_EQ(fakes.display.requests.size(), 1u);
    EXPECT_TRUE(fakes.display.requests[0].isRestore);
    EXPECT_EQ(w().pos(), QPoint(0, 0));
    EXPECT_TRUE(w().isEnabled());
    EXPECT_TRUE(fakes.settings.contains("tarvos", "player1", "reelspeed"));
}

TEST_F(SettingsAndScreenSize, ControlsCarryTheirCaptions) {
    FrmTarvosOptions *d = open();
    EXPECT_EQ(d->lblplayername->text(), "Input Player Name" + QString(34, ' ') + "Then Enter");
    EXPECT_EQ(d->fastslow->text(), "<<<Faster" + QString(23, ' ') + "Slower>>>");
    EXPECT_EQ(d->Btndeletedetails->text(), "Delete Current Player");
    EXPECT_EQ(d->btnokplayer->text(), "O.K. Close and save changes");
    EXPECT_EQ(d->cmdorigonal->text(), "Origonal Screen Size");
    EXPECT_EQ(d->cmdlargescreen->text(), "Large Size 800X600");
    EXPECT_EQ(d->Amtpayout[2]->text(), "Dream Machine !!");
    EXPECT_EQ(d->sounds[2]->text(), " OFF");
}

// The large bold serif and the blue of a settings frame belong to its caption alone: the buttons and
// the note inside keep the dialog's own font and text colour, or their captions no longer fit.
TEST_F(SettingsAndScreenSize, ControlsInsideTheFramesKeepTheDialogsFontAndColour) {
    FrmTarvosOptions *d = open();
    const QFont dialogFont = d->font();
    const QColor dialogText = d->palette().color(QPalette::WindowText);
    const QList<QWidget *> inside{d->wincounter[1], d->wincounter[2],  d->setspeed[0], d->setspeed[4],
                                  d->cmdorigonal,   d->cmdlargescreen, d->Text1};
    for (QWidget *widget : inside) {
        SCOPED_TRACE(widget->metaObject()->className());
        EXPECT_EQ(widget->font().family(), dialogFont.family());
        EXPECT_EQ(widget->font().bold(), dialogFont.bold());
        if (widget == d->Text1)
            EXPECT_LE(widget->font().pointSizeF(), dialogFont.pointSizeF()); // the note: a size smaller
        else
            EXPECT_EQ(widget->font().pointSizeF(), dialogFont.pointSizeF());
    }
    for (QWidget *widget : {d->wincounter[2], d->setspeed[0]})
        EXPECT_EQ(widget->palette().color(QPalette::WindowText), dialogText);
    EXPECT_EQ(d->Framespeed->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

} // namespace
} // namespace tarvos::options::testing
