// The menu commands about, Paytable and Help, and the space bar that plays the current bet.

#include "options/about.h"
#include "options/paytable.h"
#include "platform/twips.h"
#include "spin/core/engine.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

constexpr int kAboutHeight = 1815; // the about box's height on opening, in twips

QString helpText() {
    const QChar cr(13);
    return QStringLiteral("***** INSTRUCTIONS ON HOW TO INSERT YOUR OWN PICTURES *****") + cr +
           QStringLiteral("There will be NO OTHER HELP associated with this process") + cr +
           QStringLiteral("1:-Use Microsofts 'PAINT' program or other graphics program of your choice.") +
           cr + QStringLiteral("2:-Select your 6 pictures which can be of any subject you choose.") + cr +
           QStringLiteral("3:-Size them all to 125 X 125 pixels and save them as the following, ") + cr +
           QStringLiteral(" tarvo1.jpg, tarvo2.jpg, tarvo3.jpg, tarvo4.jpg, tarvo5.jpg, and tarvo6.jpg") +
           cr + QStringLiteral("4:-Remember all lowercase and insert into the same folder that the game") +
           cr + QStringLiteral(" resides in , usually C:\\program files\\slots_tarvos.exe") + cr +
           QStringLiteral("5:-If you want there is a file called back.jpg, use this if you want to ") + cr +
           QStringLiteral(
               " copy your pictures transparently and have the same background as that of the reels.") +
           cr;
}

} // namespace

// The running game's stake and win stay with its player: no command acts while a game is in progress.
// A free-spin series holds off about and Paytable between its games too.
void Tarvos::mnuaboutClick() {
    if (gameInProgress() || series.freespinmode == -1) return;
    playsound(126);
    setEnabled(false);
    // A box that is closing is on its way out: every opening starts from a fresh one.
    auto *about = qobject_cast<AboutTarvos *>(abouttarvos.data());
    if (!about || about->isHidden()) {
        about = new AboutTarvos(*this, services.shell, services.messages);
        abouttarvos = about;
    }
    about->show();
    about->lblTitle->show();
    about->setFixedHeight(platform::px(kAboutHeight));
    about->centreform(*about);
}

void Tarvos::mnuptbleClick() {
    if (gameInProgress() || series.freespinmode == -1) return;
    playsound(126);
    pannomoney->hide();
    setEnabled(false);
    auto *pays = qobject_cast<TarvosPays *>(tarvospays.data());
    if (!pays || pays->isHidden()) {
        pays = new TarvosPays(*this);
        tarvospays = pays;
    }
    pays->show();
    pays->CenterForm(*pays);
}

void Tarvos::mnuhelpClick() {
    services.messages.information(this, QStringLiteral("Tolvik-Slots"), helpText());
}

void Tarvos::keyPress(int &key) {
    // A game must not start inside a running one (a space while a game started by the mouse turns
    // its reels), nor while the gamble panel holds an amount at risk outside bank.
    if (series.freespinmode == -1 || gameInProgress() || !pandouble->isHidden()) return;
    if (profile.bank < spin::stakeof(stake)) {
        playNoCreditSound();
        pannomoney->show();
        setFocus();
        return;
    }
    autoplayon->setEnabled(false);
    ++autoplay.keyguard;
    if (autoplay.keyguard > 1) return;
    if (key == 32) {
        pressCurrentBet();
        // The space has played its game: passed on, it would press the focused button (a bet button,
        // most often) and play a second game on the same key.
        key = 0;
    } else {
        // The focused control receives a space in place of any other character.
        key = 32;
    }
    autoplay.keyguard = 0;
    autoplayon->setEnabled(true);
}

} // namespace tarvos
