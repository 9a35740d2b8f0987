// The line-count buttons: the lines the following games play, shown by the markers' pictures.
#include "paylines/core/linecounts.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::paylineClick(int index) {
    const i16 lines = paylines::linesofbutton(index);
    if (lines == 0) return;
    stake.linesplayed = lines;

    // The loops count with lineindex, which the winning-line flash reads as its blink phase: it is
    // left at 16, so a change while lines flash only starts the blink over.
    for (lineindex = 1; lineindex <= paylines::lines; ++lineindex)
        lin[lineindex]->setPicture(linepics.picture(lineindex));
    lin[paylines::markers]->setPicture(linepics.picture(paylines::markerpicture(paylines::markers, lines)));
    lineindex = 0;
    for (lineindex = static_cast<i16>(stake.linesplayed + 1); lineindex <= paylines::lines; ++lineindex)
        lin[lineindex]->setPicture(linepics.picture(paylines::markerpicture(lineindex, lines)));
    for (lineindex = 1; lineindex <= 15; ++lineindex)
        flasher[lineindex]->hide();
}

} // namespace tarvos
