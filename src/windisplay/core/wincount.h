// The win counter's arithmetic: the step table and one tick of a paid game's count.
#pragma once

#include <array>
#include <cstdint>

namespace tarvos::windisplay {

using i16 = std::int16_t;
using i32 = std::int32_t;

// One band of the step table: values reached up to `upto` take `step` next.
struct CountBand {
    i32 upto;
    i16 step;
};

// The next step by the value just reached; above the last band the step is 500, at 0 or below 0.
inline constexpr std::array<CountBand, 10> countsteps{{
    {100, 5},
    {120, 10},
    {150, 15},
    {200, 40},
    {300, 50},
    {450, 80},
    {600, 60}, // the step falls here before it rises again
    {700, 100},
    {1000, 150},
    {1500, 200},
}};
inline constexpr i16 countstepabove = 500;

constexpr i16 countstepfor(i32 reached) {
    if (reached <= 0) return 0;
    for (const CountBand &band : countsteps)
        if (reached <= band.upto) return band.step;
    return countstepabove;
}

// What a tick of a paid game's count shows.
struct CountTick {
    bool ended = false; // the count has reached the win: show it, refresh the meters, stop
    i32 shown = 0;      // while counting, the amount for lblwin
};

// The arithmetic of a paid game's tick: with winroll 0 the count jumps to the win; the step is added
// (a sum beyond 32 bits leaves countvalue as it was) and the next step taken from the table. At the
// end countvalue is back to 0 and countstep keeps its last value.
CountTick counttick(i32 &countvalue, i16 &countstep, i32 thiswin, i16 winroll);

} // namespace tarvos::windisplay
