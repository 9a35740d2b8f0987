// The win counter: rolls a paid game's win up in lblwin, or, inside a free-spin series, shows the
// series total and starts the timer of the next free game.
#include <QLocale>

#include "windisplay/core/wincount.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

QString dollarsof(i32 credits) {
    return amount::dollars(credits, QLocale().decimalPoint());
}

} // namespace

void Tarvos::TimerwincounterTimer() {
    if (series.freespinmode == -1) {
        LABWIN->setCaption(amount::plain(series.freespinwin));
        lblwin->setCaption(dollarsof(series.freespinwin));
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
        lblwin->setCaption(dollarsof(tick.shown));
        return;
    }
    LABWIN->setCaption(amount::plain(game.thiswin));
    lblwin->setCaption(dollarsof(game.thiswin));
    refreshCreditMeters();
    Timerwincounter.stop();
}

} // namespace tarvos
