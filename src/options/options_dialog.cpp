#include "options/options_dialog.h"

#include <variant>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextDocument>

#include "options/core/settings_choices.h"
#include "platform/controls.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "window/layout.h"
#include "window/profile_store.h"
#include "window/tarvos.h"

namespace tarvos::options {

namespace {

using platform::makeFont;
using platform::placeTwips;

const QString kMessageTitle = QStringLiteral("Slots_Tarvos");
const QString kMainCaption = QStringLiteral("Current Player       "); // seven blanks before the name
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete Current Player's Details ?");
const QString kAlreadyLarge = QStringLiteral("Already 800 X 600 resolution !!\r");
const QString kNote = QStringLiteral("Note :- Some machines \r\nmay not support this \r\noption.\r\n");
constexpr int kLongestName = 12;

// Colours are named as the design gives them: blue, green, red.
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kYellow(0xFF, 0xFF, 0x00);
// The system colour of title-bar text; the classic desktop draws it white.
const QColor kTitleBarText(Qt::white);

QFont serif(double pointSize) {
    return makeFont(QString::fromLatin1(layout::kSerif), pointSize, true);
}

void colour(QWidget *widget, const QColor &text, const QColor &ground = QColor()) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    if (ground.isValid()) {
        palette.setColor(QPalette::Window, ground);
        palette.setColor(QPalette::Base, ground);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

// A label of the dialog: plain text, so that a name with "<" is shown as typed and never read as markup.
QLabel *label(QWidget *parent, int left, int top, int width, int height) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    placeTwips(l, left, top, width, height);
    return l;
}

// A statistics label: single border, dark blue on white.
QLabel *statisticsLabel(QWidget *parent, int left, int top, int width) {
    QLabel *l = label(parent, left, top, width, 300);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(makeFont(QString::fromLatin1(layout::kWindowFont), 8.25, false));
    colour(l, kDarkBlue, Qt::white);
    return l;
}

QGroupBox *frame(QWidget *parent, const QString &caption, int left, int top, int width, int height) {
    auto *f = new QGroupBox(caption, parent);
    placeTwips(f, left, top, width, height);
    return f;
}

// An option button that runs its handler whenever it becomes selected. Its caption is set in the
// narrow cut of the dialog font, as an explicit value: otherwise the button takes the font of its frame.
QRadioButton *option(QWidget *parent, QButtonGroup &group, const QString &caption, int left, int top,
                     int width, int height, std::function<void()> handler) {
    auto *button = new QRadioButton(caption, parent);
    placeTwips(button, left, top, width, height);
    QFont narrow = makeFont(QString::fromLatin1(layout::kDialogNarrowFont), layout::kDialogFontSize, false);
    narrow.setResolveMask(QFont::AllPropertiesResolved);
    button->setFont(narrow);
    group.addButton(button);
    QObject::connect(button, &QRadioButton::toggled, button, [handler = std::move(handler)](bool on) {
        if (on) handler();
    });
    return button;
}

QPushButton *command(QWidget *parent, const QString &caption, int left, int top, int width, int height,
                     std::function<void()> handler) {
    auto *button = new QPushButton(caption, parent);
    placeTwips(button, left, top, width, height);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, std::move(handler));
    return button;
}

// A stored number that does not read within its width is a failing step of the slot handler.
bool readsAsNumber(const profilestore::Key &key, const QString &text) {
    if (std::holds_alternative<i16 Profile::*>(key.value)) return platform::parseInt16(text).has_value();
    if (std::holds_alternative<i32 Profile::*>(key.value)) return platform::parseInt32(text).has_value();
    return true;
}

} // namespace

FrmTarvosOptions::FrmTarvosOptions(Tarvos &tarvos_) : QDialog(&tarvos_), tarvos(tarvos_) {
    setObjectName(QStringLiteral("frmtarvosoptions"));
    setWindowTitle(QStringLiteral("Tarvos Options"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    // A fixed frame with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(platform::px(8580), platform::px(4890));
    setFont(makeFont(QString::fromLatin1(layout::kDialogFont), layout::kDialogFontSize, false));
    buildControls();
    // Made while the main window is disabled, the dialog would be disabled with it.
    setEnabled(true);
}

void FrmTarvosOptions::buildControls() {
    Framemain = frame(this, QStringLiteral("Tarvos Options"), 0, 120, 8595, 4815);

    lblplayername = label(Framemain, 240, 360, 4200, 255);
    lblplayername->setText(QStringLiteral("Input Player Name") + QString(34, QLatin1Char(' ')) +
                           QStringLiteral("Then Enter"));
    lblplayername->setFont(serif(layout::kPlayerNameLabelFontSize));
    colour(lblplayername, kBlue);
    player1 = new QLineEdit(Framemain);
    placeTwips(player1, 1750, 240, 1455, 375);
    connect(player1, &QLineEdit::returnPressed, this, [this] { player1Enter(); });

    lblcurrentplayer = label(Framemain, 100, 720, 3375, 300);
    lblcurrentplayer->setFrameStyle(QFrame::Box | QFrame::Plain);
    colour(lblcurrentplayer, kRed, kTitleBarText);

    auto *slotGroup = new QButtonGroup(this);
    for (int n = 1; n <= 6; ++n) {
        machine[n] = option(Framemain, *slotGroup, QString(), 100, 1200 + (n - 1) * 360, 1500, 300,
                            [this, n] { machineClick(n); });
        machine[n]->setFont(
            makeFont(QString::fromLatin1(layout::kDialogNarrowFont), layout::kSlotFontSize, true));
    }

    lblgames = statisticsLabel(Framemain, 2000, 1200, 2505);
    lblwager = statisticsLabel(Framemain, 2000, 1560, 2500);
    lbltotalwon = statisticsLabel(Framemain, 2000, 1920, 2500);
    lblwinlose = statisticsLabel(Framemain, 2000, 2280, 2500);
    lblreturned = statisticsLabel(Framemain, 2000, 2640, 2500);
    lblinvested = statisticsLabel(Framemain, 2000, 3000, 2500);
    lblfreespins = statisticsLabel(Framemain, 2010, 3360, 2500);
    colour(lblfreespins, kDarkBlue, kTitleBarText);

    Btndeletedetails = command(Framemain, QStringLiteral("Delete Current Player"), 195, 3750, 4335, 430,
                               [this] { BtndeletedetailsClick(); });
    btnokplayer = command(Framemain, QStringLiteral("O.K. Close and save changes"), 180, 4280, 4335, 430,
                          [this] { btnokplayerClick(); });

    // The settings frames; their captions are large and blue, their buttons keep the dialog's text
    // colour (and the push buttons its font). Both are set on each button as explicit values: otherwise
    // the button takes the frame's own.
    QFont plain = font();
    plain.setResolveMask(QFont::AllPropertiesResolved);
    const QColor plainText = palette().color(QPalette::WindowText);
    const auto keepDialogColour = [&](QWidget *inside) {
        QPalette p = inside->palette();
        p.setColor(QPalette::WindowText, plainText);
        inside->setPalette(p);
    };
    Framecounter = frame(Framemain, QStringLiteral("Win Counter"), 4710, 330, 1600, 930);
    Framecounter->setFont(serif(11.25));
    colour(Framecounter, kBlue);
    auto *counter = new QButtonGroup(this);
    for (int n = 1; n <= 2; ++n) {
        wincounter[n] = option(Framecounter, *counter, QString(), 105, n == 1 ? 285 : 600, 1200, 250,
                               [this, n] { wincounterClick(n); });
        keepDialogColour(wincounter[n]);
    }

    soundonof = frame(Framemain, QStringLiteral("toggle sound"), 4710, 1380, 1600, 1020);
    auto *sound = new QButtonGroup(this);
    sounds[1] =
        option(soundonof, *sound, QStringLiteral(" ON"), 105, 375, 1200, 300, [this] { soundsClick(1); });
    sounds[2] =
        option(soundonof, *sound, QStringLiteral(" OFF"), 120, 630, 1300, 300, [this] { soundsClick(2); });

    Framespeed = frame(Framemain, QStringLiteral("Reel Speed"), 4710, 2350, 3690, 1335);
    Framespeed->setFont(serif(11.25));
    colour(Framespeed, kBlue);
    auto *speed = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        setspeed[i] = option(Framespeed, *speed, QString::number(i + 1), 120 + i * 600, 360, 375, 300,
                             [this, i] { setspeedClick(i); });
        keepDialogColour(setspeed[i]);
    }
    fastslow = label(Framespeed, 120, 720, 2895, 255);
    fastslow->setText(QStringLiteral("<<<Faster") + QString(23, QLatin1Char(' ')) +
                      QStringLiteral("Slower>>>"));
    fastslow->setFont(serif(9.75));
    colour(fastslow, kDarkBlue);
    speedlab = label(Framespeed, 135, 960, 2535, 270);
    speedlab->setFont(serif(9.75));
    colour(speedlab, kBlue);

    payout1 = frame(Framemain, QStringLiteral("Payout %"), 4740, 3700, 3660, 735);
    auto *payouts = new QButtonGroup(this);
    const std::array<const char *, 3> payoutCaptions{"Realistic", "Loose", "Dream Machine !!"};
    const std::array<int, 3> payoutLefts{120, 1200, 1920};
    const std::array<int, 3> payoutWidths{1000, 735, 1635};
    for (int i = 0; i < 3; ++i)
        Amtpayout[i] = option(payout1, *payouts, QString::fromLatin1(payoutCaptions[i]), payoutLefts[i], 360,
                              payoutWidths[i], 300, [this, i] { AmtpayoutClick(i); });

    // The screen-size frame belongs to the dialog itself and lies over the main frame.
    Frame1 = frame(this, QStringLiteral("Screen Size"), 6400, 455, 1980, 2070);
    Frame1->setFont(serif(11.25));
    colour(Frame1, kBlue);
    cmdorigonal = command(Frame1, QStringLiteral("Origonal Screen Size"), 50, 300, 1900, 300,
                          [this] { cmdorigonalClick(); });
    cmdlargescreen = command(Frame1, QStringLiteral("Large Size 800X600"), 50, 800, 1900, 300,
                             [this] { cmdlargescreenClick(); });
    cmdorigonal->setFont(plain);
    cmdlargescreen->setFont(plain);
    Text1 = new QPlainTextEdit(Frame1);
    placeTwips(Text1, 100, 1200, 1750, 705);
    // A plain multi-line box: the words wrap at its width, with no scroll bars. The stand-in font runs
    // wider than the design's, so the note is set a size smaller to keep its three lines whole.
    Text1->setFont(makeFont(QString::fromLatin1(layout::kDialogFont), 7.5, false));
    Text1->document()->setDocumentMargin(1);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The note's own line ends are carriage return and line feed; the box breaks lines at each pair.
    Text1->setPlainText(QString(kNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    colour(Text1, kRed, kYellow);
}

QString FrmTarvosOptions::slotCaption(const QString &name) {
    return name.isEmpty() ? QStringLiteral("Vacant") : platform::plainCaption(name.toUpper());
}

void FrmTarvosOptions::refreshMainWindow() {
    tarvos.refreshCreditMeters();
    tarvos.setWindowTitle(platform::plainTitle(kMainCaption + tarvos.profile.currentplayer.toUpper()));
}

void FrmTarvosOptions::hideFlashers() {
    for (int cell = 1; cell <= 15; ++cell)
        tarvos.flasher[cell]->hide();
}

void FrmTarvosOptions::load() {
    move(platform::px(930), platform::px(1305));
    show();
    // The slots below read their names from the store, so the current player's are brought up to date,
    // and what another copy of the game has stored since is read in.
    tarvos.saveprofile();
    tarvos.services.settings.refresh();
    // The stored names only; the current player's values stay.
    const QString application = QString::fromLatin1(profilestore::kApplication);
    for (int n = 1; n <= 6; ++n)
        machine[n]->setText(slotCaption(tarvos.services.settings.value(
            application, profilestore::section(QString::number(n)), QStringLiteral("currentplayer"))));
    // Checking the current slot runs its handler, which loads that player.
    const int slot = tarvos.playerslot.toInt();
    if (slot >= 1 && slot <= 6) machine[slot]->setChecked(true);
    selectWinCounter();
    selectSpeed();
    selectPayout();
    selectSound();
    showStatistics(StatisticsMoment::Opening);
}

void FrmTarvosOptions::machineClick(int index) {
    // Credits in play (a game, a series, a gamble) stay with the player who staked them: the click
    // is refused and the current slot stays selected.
    if (tarvos.profileInPlay()) {
        const int current = tarvos.playerslot.toInt();
        if (current >= 1 && current <= 6 && current != index) {
            const QSignalBlocker keepCurrent(machine[current]);
            const QSignalBlocker keepClicked(machine[index]);
            machine[current]->setChecked(true);
        }
        return;
    }
    Profile &p = tarvos.profile;
    tarvos.playerslot = QString::number(index);
    // Cleared before the load; the free-spin count, sound and payout stay from the player before.
    p.winroll = 0;
    p.reelspeed = 0;
    p.amountinvested = 0;
    p.wager = 0;
    p.total = 0;
    p.bank = 0;
    p.games = 0;
    p.currentplayer.clear();
    // A key that does not read as a number keeps the value above and, as every failure in this
    // handler, sets the reel speed to 1.
    const QString application = QString::fromLatin1(profilestore::kApplication);
    const QString section = profilestore::section(tarvos.playerslot);
    for (std::size_t i = 0; i < profilestore::kKeys.size(); ++i) {
        const profilestore::Key &key = profilestore::kKeys[i];
        const QString text =
            tarvos.services.settings.value(application, section, QString::fromLatin1(key.name));
        if (!readsAsNumber(key, text)) p.reelspeed = 1;
        profilestore::readStoredText(p, key, text);
        tarvos.storedprofile.text[i] = profilestore::storedText(p, key);
    }
    tarvos.storedprofile.slot = tarvos.playerslot;
    player1->setFocus();
    tarvos.services.clock.doEvents();
    lblcurrentplayer->setText(QStringLiteral("Current Player   ") + p.currentplayer.toUpper());
    refreshMainWindow();
    machine[index]->setText(slotCaption(p.currentplayer));
    if (!showStatistics(StatisticsMoment::SlotSwitch)) p.reelspeed = 1;
    // The payout and sound buttons follow the loaded player too, so every button shows what is
    // in force.
    selectWinCounter();
    selectSpeed();
    selectPayout();
    selectSound();
}

bool FrmTarvosOptions::showStatistics(StatisticsMoment moment) {
    const Profile &p = tarvos.profile;
    const StatisticsTexts t = statisticsTexts(
        {p.currentplayer, p.howmanyspins, p.amountinvested, p.wager, p.total, p.bank, p.games}, moment);
    lblcurrentplayer->setText(t.currentplayer);
    lblgames->setText(t.games);
    lblwager->setText(t.wager);
    lbltotalwon->setText(t.totalwon);
    lblwinlose->setText(t.winlose);
    if (t.returned) lblreturned->setText(*t.returned);
    lblinvested->setText(t.invested);
    lblfreespins->setText(t.freespins);
    return t.returned.has_value();
}

void FrmTarvosOptions::player1Enter() {
    Profile &p = tarvos.profile;
    const QString typed = player1->text();
    if (typed.isEmpty() || typed.size() > kLongestName) {
        tarvos.services.messages.information(this, kMessageTitle,
                                             typed.isEmpty() ? QStringLiteral("Nothing Entered")
                                                             : QStringLiteral("Name Too Long"));
        player1->clear();
        lblcurrentplayer->setText(QStringLiteral("Current Player  ") + p.currentplayer.toUpper());
        return;
    }
    p.currentplayer = typed;
    player1->clear();
    lblcurrentplayer->setText(QStringLiteral("Current Player  ") + p.currentplayer.toUpper());
    refreshMainWindow();
    const int slot = tarvos.playerslot.toInt();
    if (slot >= 1 && slot <= 6) machine[slot]->setText(slotCaption(p.currentplayer));
    tarvos.saveprofile();
}

void FrmTarvosOptions::BtndeletedetailsClick() {
    if (!tarvos.services.messages.yesNo(this, QString(), kDeleteQuestion)) {
        unload();
        return;
    }
    Profile &p = tarvos.profile;
    p.amountinvested = 0;
    p.wager = 0;
    p.total = 0;
    p.bank = 0;
    p.games = 0;
    p.howmanyspins = 0;
    tarvos.saveprofile();
    showStatistics(StatisticsMoment::Deleted);
    // The meters stay blank until the credits next change.
    tarvos.Lblcredit->setCaption(QString());
    tarvos.PANELBANK->setCaption(QString());
    unload();
}

void FrmTarvosOptions::btnokplayerClick() {
    tarvos.saveprofile();
    player1->clear();
    tarvos.setEnabled(true);
    tarvos.show();
    hideFlashers();
    if (tarvos.profile.reelspeed == 0) tarvos.profile.reelspeed = 1;
    unload();
}

void FrmTarvosOptions::wincounterClick(int index) {
    const bool on = index == 1;
    tarvos.profile.winroll = on ? 1 : 0;
    wincounter[1]->setText(on ? QStringLiteral(" ON") : QString());
    wincounter[2]->setText(on ? QString() : QStringLiteral(" OFF"));
}

void FrmTarvosOptions::soundsClick(int index) {
    tarvos.profile.soundonoff = index == 1 ? -1 : 0;
}

void FrmTarvosOptions::setspeedClick(int index) {
    tarvos.profile.reelspeed = kSpeedValues[index];
    speedlab->setText(QStringLiteral("Current Speed =   ") + QString::number(index + 1));
}

void FrmTarvosOptions::AmtpayoutClick(int index) {
    tarvos.profile.machinepay = kPayoutValues[index];
}

void FrmTarvosOptions::selectWinCounter() {
    if (tarvos.profile.winroll == 1) {
        wincounter[1]->setText(QStringLiteral(" ON "));
        wincounter[1]->setChecked(true);
    } else {
        wincounter[2]->setText(QStringLiteral(" OFF"));
        wincounter[2]->setChecked(true);
    }
}

void FrmTarvosOptions::selectSpeed() {
    if (const auto button = buttonFor(kSpeedValues, tarvos.profile.reelspeed))
        setspeed[*button]->setChecked(true);
}

void FrmTarvosOptions::selectPayout() {
    if (const auto button = buttonFor(kPayoutValues, tarvos.profile.machinepay))
        Amtpayout[*button]->setChecked(true);
}

void FrmTarvosOptions::selectSound() {
    if (tarvos.profile.soundonoff == -1)
        sounds[1]->setChecked(true);
    else if (tarvos.profile.soundonoff == 0)
        sounds[2]->setChecked(true);
}

void FrmTarvosOptions::cmdlargescreenClick() {
    const QSize screen = tarvos.services.screen.size();
    if (needsLargeScreenSwitch(screen.width(), screen.height())) {
        tarvos.setdisplaymode(800, 600);
        tarvos.move(0, 0);
    } else {
        tarvos.services.messages.information(this, kMessageTitle, kAlreadyLarge);
    }
    unload();
}

void FrmTarvosOptions::cmdorigonalClick() {
    // Asked for also when the display was never switched.
    tarvos.restoredisplaymode();
    tarvos.move(0, 0);
    unload();
}

void FrmTarvosOptions::unload() {
    close();
}

void FrmTarvosOptions::reject() {
    close();
}

void FrmTarvosOptions::closeEvent(QCloseEvent *event) {
    if (!unloaded_) {
        unloaded_ = true;
        queryUnload();
    }
    event->accept();
}

void FrmTarvosOptions::queryUnload() {
    // The game window takes input again without the highlight boxes; the gamble offer the Options
    // command withdrew stays withdrawn.
    tarvos.setEnabled(true);
    hideFlashers();
    tarvos.doublebutton->setEnabled(false);
    // The player's settings are stored as the dialog leaves them, with a reel speed the reels can play.
    if (tarvos.profile.reelspeed == 0) tarvos.profile.reelspeed = 1;
    tarvos.saveprofile();
    // The name box starts empty next time; the game window comes back to the front.
    player1->clear();
    tarvos.show();
    tarvos.raise();
    tarvos.activateWindow();
    hide();
}

} // namespace tarvos::options
