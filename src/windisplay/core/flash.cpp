#include "windisplay/core/flash.h"

#include <algorithm>

#include "spin/core/tables.h"
#include "windisplay/core/timing.h"

namespace tarvos::windisplay {

FlashTick flashstep(const std::array<i16, 26> &winline, i16 linesplayed, i16 &currentline, i16 &flashtick,
                    i16 &lineindex) {
    // Only the lines 1 to 25 exist, whatever the line count says.
    const int played = std::clamp<int>(linesplayed, 0, 25);
    int won = 0;
    for (int i = 1; i <= played; ++i)
        if (winline[static_cast<std::size_t>(i)] > 0) ++won;
    if (won == 0) return {.stop = true};

    ++flashtick;
    ++lineindex;
    // The count above makes sure a winning line is found; passing to the next line and wrapping
    // happen within this one tick.
    for (;;) {
        if (currentline > played || currentline < 1) {
            currentline = 1;
            flashtick = 1;
        }
        if (winline[static_cast<std::size_t>(currentline)] == 0 || flashtick > timing::flashticksperline) {
            ++currentline;
            flashtick = 1;
            continue;
        }
        break;
    }
    if (lineindex > 1) lineindex = 0;
    if (flashtick == timing::flashticksperline) lineindex = 0;
    return {.stop = false, .line = winline[static_cast<std::size_t>(currentline)], .on = lineindex == 1};
}

std::array<i16, 5> linecells(int line) {
    std::array<i16, 5> cells{};
    if (line < 1 || line > spin::paylines) return cells;
    for (int reel = 1; reel <= spin::reels; ++reel) {
        const auto row = spin::linepattern[static_cast<std::size_t>(line)][static_cast<std::size_t>(reel)];
        cells[static_cast<std::size_t>(reel - 1)] = spin::cellid[static_cast<std::size_t>(reel)][row];
    }
    return cells;
}

} // namespace tarvos::windisplay
