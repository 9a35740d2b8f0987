// Frame arithmetic of the scatter, wild and multiplier animations: a frame is a function of the
// ticks received, never of real time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "spin/core/tables.h"
#include "windisplay/core/timing.h"

namespace tarvos::windisplay {

using i16 = std::int16_t;

// The next frame of the turning scatter: 1 to 11, then 1 again.
constexpr i16 nextscatterframe(i16 frame) {
    const int next = frame + 1;
    return static_cast<i16>(next >= timing::scatterframes + 1 ? 1 : next);
}

// The next frame of the turning wild: 1 to 6, then 1 again.
constexpr i16 nextwildframe(i16 frame) {
    const int next = frame + 1;
    return static_cast<i16>(next > timing::wildframes ? 1 : next);
}

// The last label picture of a multiplier's group in ImageList2 (2: 10, 3: 14, 5: 18, 10: 22), the
// frame the multiplier draw starts from; 0 for any other multiplier, which has no label.
constexpr i16 multlastof(i16 multiplier) {
    for (const spin::WildMultiplier &row : spin::wildmultipliers)
        if (row.multiplier == multiplier) return row.multframe;
    return 0;
}

// The next label picture: one on, and past the group's last back to its first.
constexpr i16 nextmultframe(i16 multframe, i16 multlast) {
    const int next = multframe + 1;
    return static_cast<i16>(next > multlast ? multlast - (timing::labelframes - 1) : next);
}

// Whether cell is one of the reel's three cells; a scatter or wild position outside them is ignored.
constexpr bool cellofreel(int reel, int cell) {
    if (reel < 1 || reel > spin::reels) return false;
    for (i16 c : spin::cellid[static_cast<std::size_t>(reel)])
        if (c == cell) return true;
    return false;
}

} // namespace tarvos::windisplay
