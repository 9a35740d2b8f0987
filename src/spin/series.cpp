// The free-spin series: its award with the wait, the close of a free game, the end of the series and
// the timer that starts each next free game.
#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

QString remainingText(int count) {
    return QStringLiteral("     Freespins Remaining =  ") + QString::number(count);
}

// The series total in credits and dollars, and the game's own win beside it.
void showSeriesTotal(Tarvos &w) {
    w.LABWIN->setCaption(amount::plain(w.series.freespinwin));
    w.lblwin->setCaption(amount::dollars(w.series.freespinwin));
    w.Lblcurrentwin->setCaption(amount::plain(w.game.thiswin));
}

} // namespace

void Tarvos::awardfreespins() {
    playsound(spin::awardsound);
    // Whole seconds of the monotonic clock: a clock set back cannot stretch the wait, and it still
    // lasts between 2 and 3 seconds.
    const std::int64_t from = services.clock.wholeSeconds();
    while (services.clock.wholeSeconds() < from + spin::awardwaitseconds)
        services.clock.waitForEvents(spin::awardwaitslice);

    const i16 announced = spin::award(series, profile, game.thiswin, game.scattercount);
    winpending = false;
    LABLASTBET->hide();
    lbllast->hide();
    LABTHISWIN->show();
    Lblcurrentwin->show();
    showSeriesTotal(*this);
    timerwild.start();
    tmrautospin.stop();
    services.clock.doEvents();

    Mnupaylines->setEnabled(false);
    mnuplayer->setEnabled(false);
    mnuabout->setEnabled(false);
    mnuptble->setEnabled(false);
    notes->hide();
    autoplayon->hide();
    autoplayoff->hide();
    autoplayon->setEnabled(false);
    autoplayoff->setEnabled(false);
    setKeyPreview(false);
    for (int n = 1; n <= 6; ++n)
        play[n]->hide();
    for (int n = 1; n <= 5; ++n)
        payline[n]->hide();
    COINSIN->hide();
    doublebutton->hide();
    spinsleft->show();
    spinsleft->setCaption(QStringLiteral("  Freegames Won = ") + QString::number(announced));
    playsound(spin::drawbackground(services.random), true);
}

void Tarvos::closefreegame(bool awarded) {
    const spin::FreeClose close = spin::closefreegame(series, game.thiswin, awarded);
    winpending = false;
    showSeriesTotal(*this);
    tmrcounttimes.start();
    autoplay.counttimes = 0;
    spinsleft->show();
    if (!awarded) {
        spinsleft->setCaption(remainingText(close.remaining));
        if (close.ended) {
            endofseries();
            return;
        }
        services.clock.doEvents();
    }
    Timerwincounter.start();
}

void Tarvos::endofseries() {
    spinsleft->setCaption(QStringLiteral("Freespins Completed          "));
    series.freespinmode = 0;
    if (autoplay.autoplaymode == 10) {
        tmrcounttimes.start();
        tmrautospin.start();
        takewin->press();
        Timerwincounter.start();
        return;
    }
    showSeriesTotal(*this);
    takewin->setEnabled(true);
    takewin->show();
}

void Tarvos::TimerrespinTimer() {
    // The timer may outlive its series: a free game that follows a losing one at once under autoplay
    // has it started by the win counter of the game before, and if that game ends the series nothing
    // stops it until the next draw. Out of a series its tick would start a paid game on its own.
    if (series.freespinmode != -1) return;
    services.clock.doEvents();
    const int button = spin::betbutton(stake.betperline);
    if (autoplay.counttimes <= spin::respinticks) return;
    spinsleft->setCaption(remainingText(series.freespins - 1 - series.freespinsplayed));
    Lblcurrentwin->setCaption(QString());
    tmrcounttimes.stop();
    autoplay.counttimes = 0;
    services.clock.doEvents();
    if (button != 0) play[button]->press();
    setKeyPreview(false);
}

} // namespace tarvos
