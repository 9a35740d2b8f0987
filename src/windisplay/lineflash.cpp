// The winning-line flash: the played lines that won, shown in turn, five ticks each, with their
// markers and winning cells blinking.
#include <algorithm>

#include <QColor>

#include "windisplay/core/flash.h"
#include "windisplay/core/linepath.h"
#include "windisplay/core/timing.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

QColor colourof(windisplay::BgrColour c) {
    return QColor(windisplay::redof(c), windisplay::greenof(c), windisplay::blueof(c));
}

} // namespace

void Tarvos::drawLinePath(const windisplay::LinePath &path, windisplay::BgrColour colour, bool visible) {
    for (int i = 1; i <= path.count; ++i) {
        const windisplay::Segment &s = path.segments[static_cast<std::size_t>(i - 1)];
        Lineflash[i]->setEnds(s.x1, s.y1, s.x2, s.y2);
    }
    for (int i = 1; i <= path.count; ++i) {
        Lineflash[i]->setColour(colourof(colour));
        Lineflash[i]->setVisible(visible);
    }
    // Segments of a longer line shown before belong to no part of this one.
    for (int i = path.count + 1; i <= windisplay::maxsegments; ++i)
        Lineflash[i]->setVisible(false);
}

void Tarvos::clearLineFlash() {
    for (int i = 1; i <= windisplay::maxsegments; ++i)
        Lineflash[i]->setVisible(false);
    if (flashline >= 1 && flashline <= windisplay::paylines) {
        lin[flashline]->setVisible(true);
        if (flashline == 1) lin[windisplay::secondlinemarker]->setVisible(true);
    }
    flashline = 0;
}

void Tarvos::tmrlineflashTimer() {
    const windisplay::FlashTick tick =
        windisplay::flashstep(game.winline, stake.linesplayed, game.currentline, flashtick, lineindex);
    if (tick.stop) {
        tmrlineflash.stop();
        // A stop after an "on" tick (the line count lowered below the line on show) would leave its
        // segments drawn and its marker hidden until the next game.
        clearLineFlash();
        return;
    }

    const int n = tick.line;
    // Leaving a line mid-showing (the line count was lowered) must not leave its marker hidden.
    if (flashline != 0 && flashline != n) clearLineFlash();
    flashline = static_cast<i16>(n);

    const windisplay::LinePath &path = windisplay::linepath[static_cast<std::size_t>(n)];
    drawLinePath(path, path.flash, tick.on);

    lin[n]->setVisible(!tick.on);
    if (n == 1) lin[windisplay::secondlinemarker]->setVisible(!tick.on);

    const std::array<i16, 5> cells = windisplay::linecells(n);
    const int matched = std::min<int>(game.linematch[static_cast<std::size_t>(n)], 5);
    for (int reel = 1; reel <= matched; ++reel) {
        const i16 cell = cells[static_cast<std::size_t>(reel - 1)];
        const bool wild = reel >= 2 && reel <= 4 && game.wildpos[static_cast<std::size_t>(reel)] == cell;
        flasher[cell]->setVisible(wild || tick.on);
    }

    services.clock.doEvents();
    services.clock.sleep(windisplay::timing::flashhold);
}

} // namespace tarvos
