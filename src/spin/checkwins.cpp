// The draw of a game, checkwins after its result stands, the reel-stop animation and the close.
#include <algorithm>
#include <cstdint>

#include "platform/checked.h"
#include "platform/controls.h"
#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

constexpr int kEmptyCell = 13; // the resting picture of the highlight boxes in ImageList1

} // namespace

void Tarvos::setreeltop(int n, i32 twips) {
    reeltop[n] = twips;
    if (platform::PictureBox *strip = reel(n)) platform::moveTwips(strip, 0, twips);
}

void Tarvos::startofdraw() {
    // The engine has cleared its own values of the draw; these are the window's.
    doublebutton->setEnabled(false);
    pannomoney->hide();
    tmrlineflash.stop();
    Timerscatters.stop();
    Timer4.stop();
    timerwild.stop();
    Timerrespin.stop();
    for (int n = 1; n <= 26; ++n)
        lin[n]->setVisible(true);
    game.currentline = 27;
    lineindex = 27;
    for (int n = 1; n <= 6; ++n)
        Lineflash[n]->setVisible(false);
    services.clock.doEvents();
    const QPixmap empty = ImageList1.picture(kEmptyCell);
    for (int id = 1; id <= 15; ++id) {
        flasher[id]->hide();
        flasher[id]->setPicture(empty);
    }
    services.clock.doEvents();
    services.clock.doEvents();
}

void Tarvos::spinreel1() {
    const spin::GameRefs refs{profile, stake, game, series, sums, gamble, wincount, autoplay, frames};
    spin::DrawHooks hooks;
    hooks.drawstart = [this] { startofdraw(); };
    hooks.prologue = [this] {
        tmrautospin.stop();
        tmrcounttimes.stop();
    };
    drawsthisgame = spin::rundraws(refs, services.random, hooks);
    for (int n = 1; n <= spin::reels; ++n)
        reeltarget[n] = spin::reeltarget(game.stops[n]);
    winpending = true;
    checkwins();
}

void Tarvos::checkwins() {
    if (series.freespinmode == 0) refreshCreditMeters();
    services.clock.doEvents();

    animatereels();

    const spin::Jingle jingle =
        spin::winjingle(game.thiswin, profile.soundonoff, series.freespinmode, game.scattercount);
    if (jingle.applies) {
        if (jingle.sound != 0) playsound(jingle.sound);
        autoplay.autodelay = jingle.autodelay;
    }
    if (series.freespinmode == -1) timerwild.start();
    tmrautospin.stop();
    if (game.scattercount > 1) Timerscatters.start();
    Timer4.start();
    tmrlineflash.start();

    closegame();
}

void Tarvos::animatereels() {
    const std::int64_t pauseUs = 1000 * std::int64_t{spin::framepause(spin::reelspeedrow(profile.reelspeed))};
    // Each frame is shown at the sum of the pauses before it, counted from the start of the animation,
    // rather than a pause after the frame before: the time a frame takes to draw and the lateness of a
    // wake-up come out of the next pause instead of adding up over the frames.
    //
    // The count starts once the first frame is drawn. That frame repaints the reel windows whole (the
    // strips jump from where the last game left them to the start of the spin), which takes longer than
    // a short pause; counted from before it, the frames after it would start out late.
    //
    // A frame that comes late (the machine busy, the process stopped) is still drawn, and the frames
    // after it make the time up, but none of them is drawn sooner than half a pause after the one before:
    // every frame stays on screen, the reel stops stay apart, so each stop sound is heard from its start
    // before the next cuts it off, and the animation ends no later than the hold-up made it.
    std::int64_t due = services.clock.nowUs();
    std::int64_t drawn = due; // when the pass of events that drew the frame before began
    bool first = true;
    for (const spin::ReelFrame &frame : spin::reelmotion(reeltarget, profile.reelspeed)) {
        for (int n = 1; n <= spin::reels; ++n)
            if (frame.top[n] != reeltop[n]) setreeltop(n, frame.top[n]);
        if (frame.pause) {
            due += pauseUs;
            services.clock.sleepUntilUs(std::max(due, drawn + pauseUs / 2));
            drawn = services.clock.nowUs();
            services.clock.doEvents();
            if (first) due = services.clock.nowUs();
            first = false;
        }
        if (frame.stopped != 0)
            for (int sound : spin::stopsounds(frame.stopped, game, series.freespinmode, profile.soundonoff))
                if (sound != 0) playsound(sound);
    }
    services.clock.doEvents();
}

void Tarvos::closegame() {
    const bool awarded = game.scattercount >= spin::awardscattercount;
    if (awarded) awardfreespins();
    if (series.freespinmode == -1) {
        closefreegame(awarded);
        return;
    }
    platform::checkedAdd(profile.bank, game.thiswin);
    winpending = false;
    if (game.thiswin < 1) {
        LABWIN->setCaption(QStringLiteral("No Win"));
        lblwin->setCaption(QString());
    } else {
        Timerwincounter.start();
    }
    if (autoplay.autoplaymode == 10) {
        tmrcounttimes.start();
        tmrautospin.start();
    }
    if (game.thiswin > 0 && series.freespins < 1 && autoplay.autoplaymode == 0)
        doublebutton->setEnabled(true);
}

} // namespace tarvos
