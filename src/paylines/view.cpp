// The pay-line view: the game window's second face, in which pointing at a line marker draws its pay
// line over the empty reel area. Which face is shown follows from the controls alone.
#include "paylines/core/linecounts.h"
#include "windisplay/core/linepath.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::MnupaylinesClick() {
    // Entering inside a game would let the return start a second game while the first one's reels
    // turn; entering with the gamble open would let the return unlock the bet buttons under it.
    if (gameInProgress() || !pandouble->isHidden()) return;

    tmrlineflash.stop();
    tmrautospin.stop();
    clearLineFlash();
    services.clock.doEvents();

    for (int n = 1; n <= 5; ++n)
        reel(n)->hide();
    for (int n = 1; n <= 5; ++n)
        Picture[n]->hide();
    for (int k = 1; k <= paylines::markers; ++k) {
        lin[k]->setEnabled(true);
        lin[k]->setVisible(true);
    }
    lin[paylines::markers]->setEnabled(true);
    services.clock.doEvents();

    for (int n = 1; n <= 15; ++n)
        flasher[n]->hide();
    setKeyPreview(false);
    for (int n = 1; n <= 6; ++n)
        play[n]->hide();
    for (int n = 1; n <= paylines::buttons; ++n)
        payline[n]->hide();
    // Only hidden: the return shows them with the enabled state (and gamble offer) they had.
    COINSIN->hide();
    doublebutton->hide();
    notes->hide();
    autoplayon->hide();
    autoplayoff->hide();
    // A hidden button may keep the keyboard focus when no visible control can take it; a space
    // would then press it unseen (autoplayon starting a game in the view). The window takes it.
    if (const QWidget *focused = focusWidget(); focused != nullptr && !focused->isVisible()) setFocus();
    mnuplayer->setVisible(false);
    mnuabout->setVisible(false);
    mnuptble->setVisible(false);
    Mnupaylines->setVisible(false);
    Btnreturn2game->show();
    services.clock.doEvents();
}

void Tarvos::linMouseMove(int index) {
    const windisplay::LinePath *path = windisplay::pathofmarker(index);
    if (path == nullptr) return;
    drawLinePath(*path, path->view, true);
}

void Tarvos::Btnreturn2gameClick() {
    // The return enables the bet buttons: never while a game is still being played.
    if (gameInProgress()) return;

    // The flash always restarts, so the last game's winning lines show again, also after a gamble.
    tmrlineflash.start();
    if (autoplay.autoplaymode > 0) tmrautospin.start();
    clearLineFlash();
    for (int n = 1; n <= 5; ++n)
        reel(n)->show();
    for (int n = 1; n <= 5; ++n)
        Picture[n]->show();
    for (int n = 1; n <= 15; ++n)
        flasher[n]->hide();
    setKeyPreview(true);
    for (int n = 1; n <= 6; ++n) {
        play[n]->show();
        play[n]->setEnabled(true);
    }
    for (int n = 1; n <= paylines::buttons; ++n) {
        payline[n]->show();
        payline[n]->setEnabled(true);
    }
    COINSIN->show();
    doublebutton->show();
    if (autoplay.autoplaymode == 0) {
        autoplayon->show();
        autoplayoff->hide();
    } else {
        autoplayon->hide();
        autoplayoff->show();
    }
    autoplayon->setEnabled(true);
    notes->show();
    notes->setEnabled(true);
    COINSIN->setEnabled(true);
    mnuplayer->setVisible(true);
    mnuabout->setVisible(true);
    mnuptble->setVisible(true);
    Mnupaylines->setVisible(true);
    Btnreturn2game->hide();
    for (int k = 1; k <= paylines::lines; ++k) {
        lin[k]->setEnabled(false);
        lin[k]->setVisible(true);
    }
    lin[paylines::markers]->setVisible(true);
}

} // namespace tarvos
