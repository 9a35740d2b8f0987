// The double-up panel: its controls, the opening by doublebutton and collecting by cancelbet.
#include <QFrame>
#include <QPixmap>

#include "assets/assets.h"
#include "gamble/core/rules.h"
#include "platform/checked.h"
#include "window/core/amount.h"
#include "window/layout.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

using platform::placeTwips;

// Colours of the panel (24-bit, as QColor).
const QColor kAtRiskColour{0xC0, 0xC0, 0x00};
const QColor kCaptionColour{0xFF, 0xFF, 0x00};
const QColor kPanelColour{0x00, 0x00, 0xC0};

platform::Label *panelLabel(QWidget *parent, const char *name, int left, int top, int width, int height,
                            double pointSize, const QColor &colour, Qt::Alignment alignment) {
    auto *label = new platform::Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(platform::makeFont(QString::fromLatin1(layout::kSerif), pointSize, true));
    label->setColour(colour);
    label->setAlignment(alignment | Qt::AlignTop);
    placeTwips(label, left, top, width, height);
    return label;
}

// The caption of an amount times factor; the old text stays when the product leaves 32 bits.
void setProductCaption(platform::Label *label, const QString &words, i32 amount, int factor) {
    i32 product = 0;
    if (platform::checkedMul(product, amount, factor)) label->setCaption(words + amount::plain(product));
}

} // namespace

void Tarvos::buildGamblePanel() {
    // Made back to front: the background first, then everything that lies on it.
    pandoubleground = new platform::PictureBox(pandouble);
    pandoubleground->setObjectName(QStringLiteral("pandoubleground"));
    pandoubleground->setBackgroundColour(kPanelColour);
    pandoubleground->setPicture(assets::picture(QStringLiteral("gamblepanel.png")));
    placeTwips(pandoubleground, 15, 15, layout::pandouble.width - 30, layout::pandouble.height - 30);

    risklab = panelLabel(pandouble, "risklab", 480, 45, 2895, 540, 18, kAtRiskColour, Qt::AlignHCenter);
    lblsuit = panelLabel(pandouble, "lblsuit", 240, 525, 2610, 300, 12, kCaptionColour, Qt::AlignLeft);
    lblsuit->hide();
    lblblackred =
        panelLabel(pandouble, "lblblackred", 240, 750, 3105, 300, 12, kCaptionColour, Qt::AlignLeft);

    const auto button = [&](const QString &name, int left, int top, int width, int height,
                            std::function<void()> onClick) {
        auto *b = new platform::PictureButton(pandouble);
        b->setObjectName(name);
        placeTwips(b, left, top, width, height);
        if (onClick) b->setOnClick(std::move(onClick));
        return b;
    };
    constexpr std::array<std::pair<int, int>, 5> suitPlaces{
        {{0, 0}, {240, 1080}, {2680, 1080}, {240, 2640}, {2680, 2640}}};
    for (int k = 1; k <= 4; ++k)
        suitbet[k] = button(QStringLiteral("suitbet%1").arg(k), suitPlaces[k].first, suitPlaces[k].second,
                            810, 810, [this, k] { suitbetClick(k); });

    piccardholderframe = new QFrame(pandouble);
    piccardholderframe->setObjectName(QStringLiteral("piccardholderframe"));
    piccardholderframe->setFrameStyle(QFrame::Box | QFrame::Plain);
    piccardholderframe->setLineWidth(1);
    piccardholder = new platform::ImageBox(pandouble);
    piccardholder->setObjectName(QStringLiteral("piccardholder"));
    // The card (100 x 153 pixels) sits inside the single border, which closes round it.
    placeTwips(piccardholderframe, 1080, 1080, 1530, 2325);
    placeTwips(piccardholder, 1095, 1095, 1500, 2295);
    // The picture lists are filled after the controls are built: the joker comes from its own resource.
    piccardholder->setPicture(assets::picture(QStringLiteral("cards_5.jpg")));

    betred = button(QStringLiteral("betred"), 60, 3480, 1020, 450, [this] { betredClick(); });
    betred->setPicture(assets::picture(QStringLiteral("betred.png")));
    cancelbet = button(QStringLiteral("cancelbet"), 1100, 3480, 1560, 450, [this] { cancelbetClick(); });
    cancelbet->setPicture(assets::picture(QStringLiteral("cancelbet.png")));
    betblack = button(QStringLiteral("betblack"), 2680, 3480, 1020, 450, [this] { betblackClick(); });
    betblack->setPicture(assets::picture(QStringLiteral("betblack.png")));

    for (int k = 1; k <= 5; ++k) {
        historypic[k] = button(QStringLiteral("historypic%1").arg(k), gamble::kHistoryLeft[k],
                               gamble::kHistoryTop, 495, 495, {});
        historypic[k]->setFocusPolicy(Qt::NoFocus);
        historypic[k]->hide();
    }
    Lblpasthistory =
        panelLabel(pandouble, "Lblpasthistory", 600, 4440, 2535, 300, 12, kCaptionColour, Qt::AlignHCenter);
    Lblpasthistory->setCaption(QStringLiteral("past history"));

    gamblewin = new platform::ImageBox(pandouble);
    gamblewin->setObjectName(QStringLiteral("gamblewin"));
    gamblewin->setPicture(assets::picture(QStringLiteral("gamblewin.png")));
    placeTwips(gamblewin, 705, 5000, 2250, 450);
    gamblewin->hide();
    gamblelose = new platform::ImageBox(pandouble);
    gamblelose->setObjectName(QStringLiteral("gamblelose"));
    gamblelose->setPicture(assets::picture(QStringLiteral("gamblelose.png")));
    placeTwips(gamblelose, 720, 5000, 2250, 450);
    gamblelose->hide();
}

void Tarvos::doublebuttonClick() {
    // A click that reaches the offer while the won game is still closing would open the gamble inside
    // it, and that game's end would then release the bet buttons beside the open panel.
    if (gameInProgress()) return;
    playsound(gamble::kDrawSound);
    piccardholder->setPicture(imagelistcards.picture(gamble::kJokerPicture));
    for (int i = 1; i <= 4; ++i)
        suitbet[i]->setPicture(imagelistcards.picture(gamble::symbolPicture(i)));
    for (int id = 1; id <= 15; ++id)
        flasher[id]->hide();
    tmrlineflash.stop();
    // The panel covers the middle of the reels; no line or marker of the stopped flash is left half on show.
    clearLineFlash();
    Timerscatters.stop();
    Timer4.stop();
    Timerwincounter.stop();
    doublebutton->setEnabled(false);
    COINSIN->setEnabled(false);
    betred->setEnabled(true);
    betblack->setEnabled(true);
    cancelbet->setEnabled(true);
    pandouble->show();
    gamblewin->hide();
    gamblelose->hide();
    for (int n = 1; n <= 5; ++n)
        payline[n]->setEnabled(false);
    for (int n = 1; n <= 6; ++n)
        play[n]->setEnabled(false);
    gamble.atrisk = game.thiswin;
    if (gamble.lastcollected > 0) gamble.atrisk = gamble.lastcollected;
    gamble.lastcollected = 0;
    gamble.staked = gamble.atrisk;
    LABWIN->setCaption(amount::plain(gamble.atrisk));
    lblwin->setCaption(amount::dollars(gamble.atrisk));
    risklab->setCaption(QStringLiteral("At Risk  ") + amount::plain(gamble.atrisk));
    lblblackred->show();
    lblsuit->show();
    setProductCaption(lblblackred, QStringLiteral("Black/Red Win = "), gamble.atrisk, 2);
    setProductCaption(lblsuit, QStringLiteral("Suit Win = "), gamble.atrisk, 4);
    platform::checkedAdd(profile.bank, -static_cast<std::int64_t>(gamble.atrisk));
    gamble.stakeheld = true;
    refreshCreditMeters();
    setKeyPreview(false);
    services.clock.doEvents();
}

void Tarvos::cancelbetClick() {
    // Collecting in the middle of a draw would pay out a stake that the draw is still deciding.
    if (drawing) return;
    pandouble->hide();
    doublebutton->setEnabled(false);
    bookcollect();
    playsound(gamble::kCollectSound);
    refreshCreditMeters();
    LABWIN->setCaption(amount::plain(gamble.atrisk));
    lblwin->setCaption(amount::dollars(gamble.atrisk));
    releaseGambleLocks();
}

void Tarvos::bookcollect() {
    profile.bank = gamble::collectedBank(profile.bank, gamble.atrisk);
    // The staked amount is in total already (a game's win or every free game's win of a series, booked
    // game by game); only what the draws changed is added. After a series that is not the last free
    // game's win, which is why the stake is kept from the opening.
    platform::checkedAdd(profile.total, static_cast<std::int64_t>(gamble.atrisk) - gamble.staked);
    gamble.stakeheld = false;
}

void Tarvos::releaseGambleLocks() {
    for (int n = 1; n <= 5; ++n)
        payline[n]->setEnabled(true);
    for (int n = 1; n <= 6; ++n)
        play[n]->setEnabled(true);
    COINSIN->setEnabled(true);
    setFocus();
    setKeyPreview(true);
}

} // namespace tarvos
