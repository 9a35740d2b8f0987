// The pauses and frame tables of the win display. The timer intervals themselves are in
// window/core/intervals.h; the game and its tests use these same constants.
#pragma once

namespace tarvos::windisplay::timing {

// Pauses that hold the window, in milliseconds.
inline constexpr int flashhold = 150;   // at the end of every tick of the winning-line flash
inline constexpr int collecthold = 300; // after a series is collected by hand

// The winning-line flash.
inline constexpr int flashticksperline = 5; // ticks of one showing of a line

// ImageList1: the turning scatter and the empty cell.
inline constexpr int scatterframes = 11; // frames 1 to 11 are shown; picture 12 never is
inline constexpr int emptycell = 13;     // the resting picture of the highlight boxes

// ImageList2: the turning wild and the multiplier labels.
inline constexpr int wildframes = 6;  // frames 1 to 6
inline constexpr int labelframes = 4; // each multiplier's label has four frames, ending at its last picture

} // namespace tarvos::windisplay::timing
