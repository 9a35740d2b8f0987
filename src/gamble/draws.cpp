// The card draws on the open panel: a bet on red, on black or on one suit, the history strip of the
// last five suits, and the win or the loss of the stake.
#include <algorithm>

#include <QPixmap>

#include "gamble/core/rules.h"
#include "platform/checked.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

// The strip's buttons are smaller than the symbol pictures; the symbol is shrunk to fit inside the bevel.
QPixmap stripSymbol(const QPixmap &symbol, const QWidget *button) {
    if (symbol.isNull()) return symbol;
    const int side = std::max(1, std::min(button->width(), button->height()) - 4);
    return symbol.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void slideBanner(QWidget *banner) {
    // One twip at a time, with no pause and no events between: only the resting place is sure to be seen.
    for (int top = gamble::kBannerFirstTop; top <= gamble::kBannerLastTop; ++top) {
        banner->setVisible(true);
        platform::moveTwips(banner, gamble::kBannerLeft, top);
    }
}

} // namespace

void Tarvos::betredClick() {
    drawcard({gamble::Bet::red});
}

void Tarvos::betblackClick() {
    drawcard({gamble::Bet::black});
}

void Tarvos::suitbetClick(int index) {
    if (index < 1 || index > gamble::kSuits) return;
    drawcard({gamble::Bet::suit, index});
}

void Tarvos::drawcard(const gamble::Bet &bet) {
    // The draw lets events run before its outcome; a second click on the panel then would draw again
    // inside this draw, on a stake this one is still deciding.
    if (drawing) return;
    drawing = true;

    // Started twice, as the gamble's draw always has been: the second start cuts the first off, and the
    // player hears the draw sound once, from its beginning (the draw's tests expect both starts).
    playsound(gamble::kDrawSound);
    playsound(gamble::kDrawSound);
    gamblewin->hide();
    gamblecount = gamble::nextGambleCount(gamblecount);
    risklab->setCaption(QStringLiteral("At Risk  ") + amount::plain(gamble.atrisk));
    const int suit = services.random.draw(gamble::kSuits);

    const gamble::StripUpdate strip = gamble::stripUpdate(gamblecount);
    if (strip.rotate)
        for (int j = 1; j <= 5; ++j)
            platform::moveTwips(historypic[j], gamble::kHistoryLeft[strip.placeOf[j]], gamble::kHistoryTop);
    if (strip.button >= 1) {
        QWidget *target = historypic[strip.button];
        historypic[strip.button]->setPicture(
            stripSymbol(imagelistcards.picture(gamble::symbolPicture(suit)), target));
        if (strip.show) historypic[strip.button]->show();
    }
    piccardholder->setPicture(imagelistcards.picture(gamble::acePicture(suit)));
    // The card decides the stake before the pass of events that shows it: a close that lands there
    // books what the card decided, as collecting after the draw would, never the stake before it.
    const bool won = gamble::wins(bet, suit);
    if (won)
        platform::checkedMul(gamble.atrisk, gamble.atrisk, gamble::factor(bet));
    else
        gamble.stakeheld = false;
    services.clock.doEvents();

    if (won) {
        playsound(gamble::winSound(bet));
        betred->setEnabled(true);
        betblack->setEnabled(true);
        cancelbet->setEnabled(true);
        risklab->setCaption(QStringLiteral("At Risk  ") + amount::plain(gamble.atrisk));
        i32 product = 0;
        if (platform::checkedMul(product, gamble.atrisk, 2))
            lblblackred->setCaption(QStringLiteral("Black/Red Win = ") + amount::plain(product));
        if (platform::checkedMul(product, gamble.atrisk, 4))
            lblsuit->setCaption(QStringLiteral("Suit Win = ") + amount::plain(product));
        slideBanner(gamblewin);
        drawing = false;
        return;
    }

    doublebutton->setEnabled(false);
    playsound(gamble::kLoseSound);
    slideBanner(gamblelose);
    lblblackred->hide();
    lblsuit->hide();
    risklab->setCaption(QStringLiteral("No Win  "));
    betred->setEnabled(false);
    betblack->setEnabled(false);
    cancelbet->setEnabled(false);
    services.clock.doEvents();
    services.clock.sleep(gamble::kLostHoldMs);
    pandouble->hide();
    refreshCreditMeters();
    LABWIN->setCaption(QStringLiteral("No Win"));
    lblwin->setCaption(QStringLiteral(" "));
    releaseGambleLocks();
    drawing = false;
}

} // namespace tarvos
