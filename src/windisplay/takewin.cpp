// Collecting a finished free-spin series: the total to bank, the buttons of normal play back, and
// by hand the total offered to the gamble.
#include <QAction>

#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "windisplay/core/timing.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::takewinClick() {
    // As a new sound it also ends the looped background of the series.
    playsound(112);
    autoplay.keyguard = 0;
    series.freespinsplayed = 0;
    series.freespins = 0;
    series.freespinmode = 0;
    wincount.countvalue = 0;
    wincount.countstep = 0;
    autoplay.counttimes = 0;
    timerwild.stop();

    // The same collection the engine's harness uses: bank (unchanged on overflow), lastcollected,
    // and the total cleared.
    spin::collectseries(series, profile, gamble);
    refreshCreditMeters();
    LABWIN->setCaption(amount::plain(gamble.lastcollected));

    spinsleft->hide();
    for (int n = 1; n <= 6; ++n) {
        play[n]->setEnabled(true);
        play[n]->show();
    }
    for (int n = 1; n <= 5; ++n) {
        payline[n]->show();
        payline[n]->setEnabled(true);
    }
    LABLASTBET->show();
    lbllast->show();
    LABTHISWIN->hide();
    Lblcurrentwin->hide();
    notes->show();
    COINSIN->show();
    doublebutton->show();
    autoplay.autodelay = spin::collectautodelay;

    if (autoplay.autoplaymode > 0) {
        // Autoplay keeps these off.
        Mnupaylines->setEnabled(false);
        mnuplayer->setEnabled(false);
        mnuabout->setEnabled(false);
        mnuptble->setEnabled(false);
        autoplayoff->show();
        autoplayoff->setEnabled(true);
        autoplayon->hide();
        return;
    }

    Mnupaylines->setEnabled(true);
    mnuplayer->setEnabled(true);
    mnuabout->setEnabled(true);
    mnuptble->setEnabled(true);
    autoplayon->show();
    autoplayon->setEnabled(true);
    autoplayoff->hide();
    COINSIN->setEnabled(true);
    notes->setEnabled(true);
    tmrautospin.stop();
    // The collected total can now be gambled; the gamble takes it from lastcollected.
    doublebutton->show();
    doublebutton->setEnabled(true);
    takewin->hide();
    setKeyPreview(true);
    services.clock.sleep(windisplay::timing::collecthold);
    if (const int button = spin::betbutton(stake.betperline); button != 0) play[button]->setFocus();
}

} // namespace tarvos
