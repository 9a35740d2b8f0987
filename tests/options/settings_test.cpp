#include <algorithm>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "options_fixture.h"
#include "shown_text.h"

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

// Room kept between a caption's letters and the next control.
constexpr int kClearance = 2;

// The pixels that the letters of a text cover when drawn as one line whose box has its top-left
// corner at 0, 0, as a painter draws them.
QRect inkOf(const QFont &font, const QString &text) {
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    QImage image(metrics.horizontalAdvance(text) + 2 * pad, 3 * metrics.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pad, pad + metrics.ascent(), text);
    painter.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) ink |= QRect(x, y, 1, 1);
    return ink.translated(-pad, -pad);
}

QRect contentsOf(const QAbstractButton *b) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const bool round = qobject_cast<const QRadioButton *>(b) != nullptr;
    return b->style()
        ->subElementRect(round ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, b)
        .translated(b->pos());
}

// Where the letters of a button's caption lie, in the coordinates of the button's parent: one line,
// centred from top to bottom.
QRect captionInk(const QAbstractButton *b) {
    const QRect contents = contentsOf(b);
    const QString shown = shownOnButton(b->text());
    const QFontMetrics metrics(b->font());
    // Beside a round button's indicator the caption starts at the left; in a push button it is centred.
    const int left = qobject_cast<const QRadioButton *>(b)
                         ? contents.left()
                         : contents.left() + (contents.width() - metrics.horizontalAdvance(shown)) / 2;
    const int top = contents.top() + (contents.height() - metrics.height()) / 2;
    return inkOf(b->font(), shown).translated(left, top);
}

// Where the letters of text[from, to) lie in a label, in the coordinates of the label's parent.
QRect labelInk(const QLabel *l, const QString &text, qsizetype from = 0, qsizetype to = -1) {
    if (to < 0) to = text.size();
    const QFontMetrics metrics(l->font());
    // A framed label without an indent of its own sets its text in by half an "x".
    const int indent = l->indent() >= 0      ? l->indent()
                       : l->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2
                                             : 0;
    const QRect contents = l->contentsRect().translated(l->pos());
    const int left = contents.left() + l->margin() + indent + metrics.horizontalAdvance(text.left(from));
    const int top = contents.top() + (contents.height() - metrics.height()) / 2;
    return inkOf(l->font(), text.mid(from, to - from)).translated(left, top);
}

// The caption's letters stand within their own room and clear of every other control beside them.
void expectCaptionFits(const QWidget *control, const QRect &ink, const QRect &room, const std::string &what) {
    ASSERT_FALSE(ink.isEmpty()) << "no caption to measure: " << what;
    EXPECT_GE(ink.left(), room.left()) << what;
    EXPECT_LE(ink.right(), room.right()) << what;
    const QRect clear = ink.adjusted(-kClearance, 0, kClearance, 0);
    for (const QObject *child : control->parent()->children()) {
        const auto *other = qobject_cast<const QWidget *>(child);
        if (other == nullptr || other == control || other->isHidden()) continue;
        EXPECT_FALSE(clear.intersects(other->geometry()))
            << what << " runs into " << other->metaObject()->className() << " \""
            << other->property("text").toString().toStdString() << "\"";
    }
}

void expectCaptionFits(const QAbstractButton *b) {
    expectCaptionFits(b, captionInk(b), contentsOf(b), b->text().toStdString());
}

void expectTextFits(const QLabel *l, const QString &text) {
    expectCaptionFits(l, labelInk(l, text), l->contentsRect().translated(l->pos()), text.toStdString());
}

// The widest capital letter in a font: names are shown in capitals.
QChar widestLetter(const QFont &font) {
    const QFontMetricsF metrics(font);
    QChar widest = u'A';
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest)) widest = QChar(c);
    return widest;
}

TEST_F(SettingsAndScreenSize, EveryCaptionAndTheNoteFitTheirPlaces) {
    FrmTarvosOptions *d = open();
    std::vector<QAbstractButton *> buttons = {d->sounds[1],      d->sounds[2],        d->cmdorigonal,
                                              d->cmdlargescreen, d->Btndeletedetails, d->btnokplayer};
    for (int i = 0; i < 3; ++i)
        buttons.push_back(d->Amtpayout[i]);
    for (int i = 0; i < 5; ++i)
        buttons.push_back(d->setspeed[i]);
    for (QAbstractButton *b : buttons)
        expectCaptionFits(b);
    // Each win-counter button shows its caption only while chosen.
    for (int n : {1, 2}) {
        d->wincounter[n]->click();
        expectCaptionFits(d->wincounter[n]);
    }
    // The labels' own words, and the statistics with the longest words each can show and a number of up
    // to seven digits, the room the design's blanks leave.
    d->setspeed[4]->click();
    for (QLabel *l : {d->fastslow, d->speedlab})
        expectTextFits(l, l->text());
    const std::vector<std::pair<QLabel *, QString>> statistics{
        {d->lblgames, "Games Played            9999999"},
        {d->lblwager, "Total Wagered           9999999"},
        {d->lbltotalwon, "Total Won                   9999999"},
        {d->lblwinlose, "Winning/Losing           -9999999"},
        {d->lblreturned, "Returned To Player     % 100"},
        {d->lblinvested, "Total Invested             9999999"},
        {d->lblfreespins, "Freespins Won            32767"}};
    for (const auto &[l, text] : statistics)
        expectTextFits(l, text);
    // The note's three lines stand whole in the box, without a scroll bar.
    const QFontMetrics metrics(d->Text1->font());
    const int inner = d->Text1->contentsRect().width() - 2;
    for (const char *line : {"Note :- Some machines", "may not support this", "option."})
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(line)), inner) << line;
    EXPECT_LE(3 * metrics.lineSpacing(), d->Text1->contentsRect().height());
}

TEST_F(SettingsAndScreenSize, TheNameLabelShowsBothItsPartsBesideTheNameBox) {
    FrmTarvosOptions *d = open();
    const QString text = d->lblplayername->text();
    const qsizetype then = text.indexOf(QLatin1String("Then"));
    const QRect before = labelInk(d->lblplayername, text, 0, text.indexOf(QLatin1String("   ")));
    const QRect after = labelInk(d->lblplayername, text, then);
    const QRect box = d->player1->geometry();
    EXPECT_LT(before.right() + kClearance, box.left()) << "the name box covers \"Input Player Name\"";
    EXPECT_GT(after.left() - kClearance, box.right()) << "the name box covers \"Then Enter\"";
    EXPECT_LE(after.right(), d->lblplayername->geometry().right());
    EXPECT_GE(before.left(), d->lblplayername->x());
}

TEST_F(SettingsAndScreenSize, ANameOfTwelveOfTheWidestLettersFitsEverySlotAndTheCurrentPlayer) {
    FrmTarvosOptions *d = open();
    const QString name(12, widestLetter(d->machine[1]->font()));
    const QString labelName(12, widestLetter(d->lblcurrentplayer->font()));
    d->btnokplayer->click();
    ASSERT_TRUE(closed());
    Profile wide = player("", 0, 0);
    for (int n = 2; n <= 6; ++n) {
        wide.currentplayer = name.toLower();
        seedSlot(n, wide);
    }
    d = open();
    d->player1->setText(name.toLower());
    d->player1Enter(); // the current slot takes the name as it is typed
    for (int n = 1; n <= 6; ++n) {
        ASSERT_EQ(shownOnButton(d->machine[n]->text()), name) << n;
        expectCaptionFits(d->machine[n]);
    }
    // The current player's label, with the longest of the words that go before the name.
    const QString widest = QStringLiteral("Current Player    ") + labelName;
    expectTextFits(d->lblcurrentplayer, widest);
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
// the note inside keep the dialog's own plain sans (the option buttons its narrow cut) and text colour,
// or their captions no longer fit.
TEST_F(SettingsAndScreenSize, ControlsInsideTheFramesKeepTheDialogsFontAndColour) {
    FrmTarvosOptions *d = open();
    const QFont dialogFont = d->font();
    const QColor dialogText = d->palette().color(QPalette::WindowText);
    const QList<QWidget *> inside{d->wincounter[1], d->wincounter[2],  d->setspeed[0], d->setspeed[4],
                                  d->cmdorigonal,   d->cmdlargescreen, d->Text1};
    for (QWidget *widget : inside) {
        SCOPED_TRACE(widget->metaObject()->className());
        EXPECT_TRUE(widget->font().family().startsWith(dialogFont.family()))
            << widget->font().family().toStdString();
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
