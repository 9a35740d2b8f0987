// Every interval and pause of the game window, in milliseconds. The game and its tests use these
// same constants.
#pragma once

namespace tarvos::intervals {

// Timers of the game window; their intervals never change.
inline constexpr int tmrlineflash = 100;   // winning-line flash
inline constexpr int Timer4 = 100;         // turning wilds
inline constexpr int Timerscatters = 100;  // turning scatters
inline constexpr int timerwild = 100;      // wilds with the multiplier in free games
inline constexpr int Timerwincounter = 50; // win counter
inline constexpr int tmrcounttimes = 100;  // tick count of the pauses
inline constexpr int tmrautospin = 600;    // next autoplay game
inline constexpr int Timerrespin = 200;    // next free game

} // namespace tarvos::intervals
