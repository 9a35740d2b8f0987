// The winning-line flash as arithmetic: which played line a tick shows, its blink phase, and the
// cells the line passes.
#pragma once

#include <array>
#include <cstdint>

namespace tarvos::windisplay {

using i16 = std::int16_t;

// What one tick of the flash does.
struct FlashTick {
    bool stop = false; // no played line has won: the timer stops, nothing is drawn
    int line = 0;      // the line to show, 1 to 25
    bool on = false;   // the phase: true shows the segments and winning cells, hides the marker
};

// The arithmetic of a tick: counts the played lines that won, moves flashtick and lineindex on, finds
// the line to show (in ascending order, five ticks each, wrapping to line 1) and sets the phase in
// lineindex (1 on, 0 off). When no played line won, nothing is changed and stop is set.
FlashTick flashstep(const std::array<i16, 26> &winline, i16 linesplayed, i16 &currentline, i16 &flashtick,
                    i16 &lineindex);

// The cellids of the cells that line 1 to 25 passes on reels 1 to 5, in reel order.
std::array<i16, 5> linecells(int line);

} // namespace tarvos::windisplay
