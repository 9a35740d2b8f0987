// The bet buttons and the start of a game, and automatic play with its timers.

#include "platform/settings.h"
#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

const QString kNoticeApplication = QStringLiteral("kestrun");
const QString kNoticeSection = QStringLiteral("notice");
const QString kNoticeKey = QStringLiteral("autoplay");

QString autoplayNotice() {
    const QChar cr(13);
    return QStringLiteral(" ..............PLEASE READ.................") + cr +
           QStringLiteral(" When you use this function all other Functions are") + cr +
           QStringLiteral("   unavailable to you until you turn the Autoplay OFF ") + cr +
           QStringLiteral(" To turn Autoplay OFF Click on the Autoplayoff button.") + cr +
           QStringLiteral("  ") + cr + QStringLiteral("  This message will not appear again");
}

// Marks a game in progress for as long as the bet-button click runs, also when the program ends
// inside it.
class GameInProgress {
public:
    explicit GameInProgress(bool &flag) : flag_(flag) { flag_ = true; }
    ~GameInProgress() { flag_ = false; }
    GameInProgress(const GameInProgress &) = delete;
    GameInProgress &operator=(const GameInProgress &) = delete;

private:
    bool &flag_;
};

// The bet, line, coin and banknote buttons usable again: after a game played by hand, and when
// automatic play ends.
void releaseGameButtons(Tarvos &w) {
    for (int n = 1; n <= 6; ++n)
        w.play[n]->setEnabled(true);
    for (int n = 1; n <= 5; ++n)
        w.payline[n]->setEnabled(true);
    w.COINSIN->setEnabled(true);
    w.notes->setEnabled(true);
}

} // namespace

void Tarvos::pressCurrentBet() {
    const int button = spin::betbutton(stake.betperline);
    if (button != 0) play[button]->press();
}

void Tarvos::playClick(int index) {
    // A press inside a running game would reset the running game's values: it is dropped here,
    // before anything is touched.
    if (gamerunning) return;
    if (index < 1 || index > 6) return;

    if (series.freespinmode != -1) {
        spin::resetpaidgame(game, autoplay, frames, gamble, series, wincount);
        autoplayon->setEnabled(false);
        if (series.freespinsplayed >= series.freespins) {
            stake.betperline = spin::betvalues[index];
            if (profile.bank < spin::stakeof(stake)) {
                refusepress();
                return;
            }
            pannomoney->hide();
        }
    }

    {
        const GameInProgress running(gamerunning);
        COINSIN->setEnabled(false);
        for (int n = 1; n <= 6; ++n)
            play[n]->setEnabled(false);
        for (int n = 1; n <= 5; ++n)
            payline[n]->setEnabled(false);
        notes->setEnabled(false);
        tmrlineflash.stop();
        Timerscatters.stop();
        Timer4.stop();
        doublebutton->setEnabled(false);

        if (series.freespinmode == 0) {
            LABWIN->setCaption(QStringLiteral("Good Luck"));
            lblwin->setCaption(QStringLiteral(" "));
            lbllast->setCaption(amount::plain(spin::stakeof(stake)));
            refreshCreditMeters();
            Timerwincounter.stop();
        }
        spin::startgame(game);

        spinreel1();

        autoplay.keyguard = 0;
        autoplayon->setEnabled(true);
        services.clock.doEvents();
        for (lineindex = 1; lineindex <= 26; ++lineindex)
            lin[lineindex]->setEnabled(false);
        if (autoplay.autoplaymode == 0) releaseGameButtons(*this);
    }

    if (game.thiswin > 0 || autoplay.autoplaymode == 0) return;
    // Under automatic play a game without a win is followed at once, but behind this click: a run of
    // losing games never nests one game inside another. A switch-off that comes first ends the run.
    services.clock.post([this] {
        if (autoplay.autoplaymode != 0) pressCurrentBet();
    });
}

void Tarvos::refusepress() {
    playNoCreditSound();
    pannomoney->show();
    // Ending automatic play releases the bet, line, coin and banknote buttons.
    endautoplay();
    autoplayon->setEnabled(true);
    services.clock.doEvents();
}

void Tarvos::endautoplay() {
    Mnupaylines->setEnabled(true);
    mnuplayer->setEnabled(true);
    mnuabout->setEnabled(true);
    mnuptble->setEnabled(true);
    autoplay.autoplaymode = 0;
    autoplayon->show();
    autoplayoff->hide();
    releaseGameButtons(*this);
    tmrautospin.stop();
    setKeyPreview(true);
}

void Tarvos::autoplayonClick() {
    // The bet-button click enables autoplayon and lets events run before it returns: a switch-on there
    // would have its first game dropped and leave autoplay on with nothing counting towards a next game.
    if (gamerunning) return;
    // The amount at risk in an open gamble is held outside bank; a paid game would drop it.
    if (!pandouble->isHidden()) return;
    setKeyPreview(false);
    const QString storedNotice = services.settings.value(kNoticeApplication, kNoticeSection, kNoticeKey);
    if (const auto stored = platform::parseInt16(storedNotice)) autoplaynotice = *stored;
    if (autoplaynotice == 0)
        services.messages.information(this, QStringLiteral("Tolvik-Slots"), autoplayNotice());
    autoplaynotice = -1;
    // Written only as a change, so a stored -1 is not written again.
    if (storedNotice != QStringLiteral("-1"))
        services.settings.setValue(kNoticeApplication, kNoticeSection, kNoticeKey, QStringLiteral("-1"));
    tmrautospin.start();
    Mnupaylines->setEnabled(false);
    mnuplayer->setEnabled(false);
    mnuabout->setEnabled(false);
    mnuptble->setEnabled(false);
    autoplay.autoplaymode = 10;
    autoplayoff->show();
    autoplayoff->setEnabled(true);
    autoplayon->hide();
    pressCurrentBet();
}

void Tarvos::autoplayoffClick() {
    endautoplay();
    const int button = spin::betbutton(stake.betperline);
    if (button != 0) play[button]->setFocus();
}

void Tarvos::tmrautospinTimer() {
    if (autoplay.autoplaymode <= 0 || autoplay.counttimes <= autoplay.autodelay) return;
    tmrcounttimes.stop();
    autoplay.counttimes = 0;
    autoplay.autodelay = 0;
    pressCurrentBet();
}

void Tarvos::tmrcounttimesTimer() {
    // Held at the top of its range: every test made with it (above the pause) stays true.
    if (autoplay.counttimes < spin::counttimeslimit) ++autoplay.counttimes;
}

} // namespace tarvos
