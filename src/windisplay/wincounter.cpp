// The win counter: rolls a paid game's win up in lblwin, or, inside a free-spin series, shows the
// series total and starts the timer of the next free game.
#include "windisplay/core/wincount.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::TimerwincounterTimer() {
    if (series.freespinmode == -1) {
        LABWIN->setCaption(amount::plain(series.freespinwin));
        lblwin->setCaption(amount::dollars(series.freespinwin));
        Timerwincounter.stop();
        wincount.countvalue = 0;
        wincount.countstep = 0;
        takewin->setEnabled(false);
        // The counter is stopped first, so it cannot re-enter itself here.
        services.clock.doEvents();
        Timerrespin.start();
        return;
    }

    const windisplay::CountTick tick =
        windisplay::counttick(wincount.countvalue, wincount.countstep, game.thiswin, profile.winroll);
    if (!tick.ended) {
        lblwin->setCaption(amount::dollars(tick.shown));
        return;
    }
    LABWIN->setCaption(amount::plain(game.thiswin));
    lblwin->setCaption(amount::dollars(game.thiswin));
    refreshCreditMeters();
    Timerwincounter.stop();
}

} // namespace tarvos
