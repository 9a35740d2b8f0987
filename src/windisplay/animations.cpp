// The turning scatters and wilds in the highlight boxes, and the multiplier label over the wilds of
// a won free game.
#include "windisplay/core/frames.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::TimerscattersTimer() {
    frames.scatterframe = windisplay::nextscatterframe(frames.scatterframe);
    for (int reel = 1; reel <= 5; ++reel) {
        const i16 cell = game.scatterpos[static_cast<std::size_t>(reel)];
        if (!windisplay::cellofreel(reel, cell)) continue;
        // A picture that cannot be fetched leaves the box's previous picture; the box is still shown.
        const QPixmap frame = ImageList1.picture(frames.scatterframe);
        if (!frame.isNull()) flasher[cell]->setPicture(frame);
        flasher[cell]->show();
    }
}

void Tarvos::Timer4Timer() {
    const bool scatters = game.scattercount > 1;
    // From the first free game's bookkeeping until the series is collected the wild boxes belong to
    // timerwild.
    if (scatters && series.freespinsplayed > 1) return;
    frames.wildframe2 = windisplay::nextwildframe(frames.wildframe2);
    for (int reel = 2; reel <= 4; ++reel) {
        const i16 cell = game.wildpos[static_cast<std::size_t>(reel)];
        if (!windisplay::cellofreel(reel, cell)) continue;
        if (!scatters && series.freespins >= 1) continue;
        const QPixmap frame = ImageList2.picture(frames.wildframe2);
        if (!frame.isNull()) flasher[cell]->setPicture(frame);
        if (scatters) flasher[cell]->show();
    }
}

void Tarvos::timerwildTimer() {
    if (game.thiswin < 1) return;
    if (series.multiplier == 1) return;
    if (const i16 last = windisplay::multlastof(series.multiplier); last != 0) frames.multlast = last;
    frames.multframe = windisplay::nextmultframe(frames.multframe, frames.multlast);
    frames.wildframe = windisplay::nextwildframe(frames.wildframe);
    for (int reel = 2; reel <= 4; ++reel) {
        const i16 cell = game.wildpos[static_cast<std::size_t>(reel)];
        if (!windisplay::cellofreel(reel, cell)) continue;
        flasher[cell]->show();
        const QPixmap wild = ImageList2.picture(frames.wildframe);
        if (!wild.isNull()) flasher[cell]->setPicture(wild);
        // Without the composite the plain turning wild stays on show.
        const QPixmap composite = ImageList2.overlay(frames.wildframe, frames.multframe);
        if (!composite.isNull()) flasher[cell]->setPicture(composite);
    }
}

} // namespace tarvos
