// How many pay lines each line-count button plays, and which picture of `linepics` each line marker
// shows for a line count.
#pragma once

#include <array>
#include <cstdint>

namespace tarvos::paylines {

inline constexpr int buttons = 5;  // payline(1) to payline(5)
inline constexpr int lines = 25;   // pay lines, and the lit pictures 1 to 25 of linepics
inline constexpr int markers = 26; // lin(1) to lin(26); lin(26) is line 1's right-hand marker

// `linecounts`: the lines played after a press of payline(Index); element 0 unused.
inline constexpr std::array<std::int16_t, buttons + 1> linecounts{0, 1, 5, 10, 15, 25};

// The lines played after a press of payline(index); 0 for a number that is no button.
constexpr std::int16_t linesofbutton(int index) {
    if (index < 1 || index > buttons) return 0;
    return linecounts[static_cast<std::size_t>(index)];
}

// The picture of linepics shown by marker 1 to 26 with `linesplayed` lines played: the lit picture of
// a played line, the grey one (line + 25) of a line not played; marker 26 is always line 1 lit.
constexpr int markerpicture(int marker, int linesplayed) {
    if (marker == markers) return 1;
    return marker <= linesplayed ? marker : marker + lines;
}

} // namespace tarvos::paylines
