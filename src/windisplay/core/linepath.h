// How each of the 25 pay lines is drawn: a polyline of one to six segments in twips of the game
// window's client area, a flash colour (the winning-line flash) and a view colour (the pay-line view).
// The end points are kept exactly as designed: ends that do not meet stay apart, and a segment drawn
// from right to left keeps that order.
#pragma once

#include <array>
#include <cstdint>

namespace tarvos::windisplay {

// One straight segment, (x1, y1)-(x2, y2), in twips.
struct Segment {
    std::int32_t x1, y1, x2, y2;
};

// A 24-bit colour with blue in the high byte (0xBBGGRR).
using BgrColour = std::uint32_t;

constexpr int redof(BgrColour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenof(BgrColour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueof(BgrColour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

inline constexpr int maxsegments = 6; // Lineflash(1) to Lineflash(6)

struct LinePath {
    int count;                                 // segments used, 1 to 6
    std::array<Segment, maxsegments> segments; // segment i is drawn on Lineflash(i + 1)
    BgrColour flash;                           // colour in the winning-line flash
    BgrColour view;                            // colour in the pay-line view
};

inline constexpr int paylines = 25;
// The marker that stands for line 1 in the right-hand column.
inline constexpr int secondlinemarker = 26;

// Pay lines 1 to 25; element 0 unused.
inline constexpr std::array<LinePath, paylines + 1> linepath{{
    {},
    {1, {{{870, 3825, 11160, 3825}}}, 0xFFFF00, 0xFFFF00},                           // 1 cyan
    {1, {{{870, 1920, 11160, 1920}}}, 0x00FF00, 0x00FF00},                           // 2 green
    {1, {{{870, 5750, 11160, 5750}}}, 0xC0C0FF, 0xC0C0FF},                           // 3 light red
    {2, {{{6000, 5750, 870, 870}, {6000, 5750, 11160, 870}}}, 0xC000C0, 0xC000C0},   // 4 purple
    {2, {{{6000, 1920, 870, 6690}, {6000, 1920, 11160, 6690}}}, 0xFF0000, 0xFF0000}, // 5 blue
    {4,
     {{{720, 1450, 4000, 1450},
       {4000, 1450, 6000, 3850},
       {6000, 3850, 8000, 1450},
       {8000, 1450, 11160, 1450}}},
     0x0040C0,
     0x0040C0}, // 6 dark orange
    {4,
     {{{870, 6200, 4000, 6200},
       {4000, 6200, 6000, 3850},
       {6000, 3850, 8000, 6200},
       {8000, 6200, 11160, 6200}}},
     0x0000FF,
     0x000000}, // 7 red in the flash, black in the view
    {5,
     {{{870, 3000, 2000, 3000},
       {2000, 3000, 4000, 1920},
       {4000, 1920, 8000, 1920},
       {8000, 1920, 9600, 3000},
       {9600, 3000, 11160, 3000}}},
     0xFFC0C0,
     0xFFC0C0}, // 8 light blue
    {5,
     {{{870, 4600, 2000, 4600},
       {2000, 4600, 4000, 5750},
       {4000, 5750, 8000, 5750},
       {8000, 5750, 9600, 4600},
       {9600, 4600, 11160, 4600}}},
     0xC00000,
     0xC00000}, // 9 dark blue
    {4,
     {{{870, 3350, 4000, 3350},
       {4000, 3350, 6000, 1920},
       {6000, 1920, 8000, 3350},
       {8000, 3350, 11160, 3350}}},
     0xC0E0FF,
     0xC0E0FF}, // 10 light orange
    {4,
     {{{870, 4300, 4000, 4300},
       {4000, 4300, 6000, 5750},
       {6000, 5750, 8000, 4300},
       {8000, 4300, 11160, 4300}}},
     0xFF00FF,
     0xFF00FF}, // 11 magenta
    {5,
     {{{870, 2200, 2000, 2200},
       {2000, 2200, 4000, 3350},
       {4000, 3350, 8000, 3350},
       {8000, 3350, 9600, 2200},
       {9600, 2200, 11160, 2200}}},
     0x808000,
     0x808000}, // 12 teal
    {5,
     {{{870, 5450, 2000, 5450},
       {2000, 5450, 4000, 4300},
       {4000, 4300, 8000, 4300},
       {8000, 4300, 9600, 5450},
       {9600, 5450, 11160, 5450}}},
     0x00C0C0,
     0x00C0C0}, // 13 dark yellow
    {6,
     {{{870, 1420, 2000, 1420},
       {2000, 1420, 4000, 3825},
       {4000, 3825, 6000, 1860},
       {6000, 1860, 8000, 3825},
       {8000, 3825, 10100, 1420},
       {11160, 1420, 10100, 1420}}},
     0xFFC0FF,
     0xFFC0FF}, // 14 light magenta
    {6,
     {{{870, 3825, 2000, 3825},
       {2000, 3825, 4000, 1860},
       {4000, 1860, 6000, 3825},
       {6000, 3825, 8000, 1860},
       {8000, 1860, 10100, 3825},
       {10100, 3825, 11160, 2520}}},
     0x404080,
     0x404080}, // 15 brown
    {6,
     {{{870, 5750, 2000, 5750},
       {4000, 3825, 2000, 5750},
       {4000, 3825, 6000, 5750},
       {6000, 5750, 8000, 3825},
       {8000, 3825, 10100, 5750},
       {10100, 5750, 11160, 5750}}},
     0x000080,
     0x000080}, // 16 maroon
    {6,
     {{{870, 3825, 2000, 3825},
       {2000, 3825, 4000, 5750},
       {4000, 5750, 6000, 3825},
       {6000, 3825, 8000, 5750},
       {8000, 5750, 10100, 3825},
       {10100, 3825, 11160, 5070}}},
     0xC0C000,
     0xC0C000}, // 17 dark cyan
    {6,
     {{{870, 1920, 2000, 1920},
       {2000, 1920, 4000, 5750},
       {4000, 5750, 6000, 1860},
       {6000, 1860, 8000, 5750},
       {8000, 5750, 10100, 1920},
       {10100, 1920, 11160, 1920}}},
     0x0080FF,
     0x0080FF}, // 18 orange
    {6,
     {{{870, 6200, 2000, 6200},
       {2000, 6200, 4000, 1860},
       {4000, 1860, 6000, 5750},
       {6000, 5750, 8000, 1860},
       {8000, 1860, 10100, 6200},
       {10100, 6200, 11160, 6200}}},
     0x00FFFF,
     0x00FFFF}, // 19 yellow
    {6,
     {{{870, 4300, 2000, 4300},
       {2000, 4300, 4000, 1860},
       {4000, 1860, 6000, 5750},
       {6000, 5750, 8000, 1860},
       {8000, 1860, 10100, 4300},
       {10100, 4300, 11160, 4300}}},
     0xC000C0,
     0xC000C0}, // 20 purple
    {6,
     {{{870, 3350, 2000, 3350},
       {2000, 3350, 4000, 5750},
       {4000, 5750, 6000, 1890},
       {6000, 1890, 8000, 5750},
       {8000, 5750, 10100, 3350},
       {10100, 3350, 11160, 3350}}},
     0xC000C0,
     0xC000C0}, // 21 purple
    {5,
     {{{870, 3000, 2000, 3000},
       {2000, 3000, 4000, 1890},
       {4000, 1890, 8000, 5750},
       {8000, 5750, 10100, 3000},
       {10100, 3000, 11160, 3000}}},
     0xC000C0,
     0xC000C0}, // 22 purple
    {5,
     {{{870, 4600, 2000, 4600},
       {2000, 4600, 4000, 5755},
       {4000, 5750, 8000, 1890},
       {8000, 1890, 10100, 4600},
       {10100, 4600, 11160, 4600}}},
     0xC000C0,
     0xC000C0},                                                                      // 23 purple
    {2, {{{870, 1920, 6000, 1920}, {6000, 1890, 11160, 6500}}}, 0xC000C0, 0xC000C0}, // 24 purple
    {2, {{{870, 5750, 6000, 5750}, {6000, 5750, 11160, 1100}}}, 0xC000C0, 0xC000C0}, // 25 purple
}};

// The entry drawn for a marker 1 to 26 (26 stands for line 1); null for any other number.
constexpr const LinePath *pathofmarker(int marker) {
    if (marker == secondlinemarker) return &linepath[1];
    if (marker < 1 || marker > paylines) return nullptr;
    return &linepath[static_cast<std::size_t>(marker)];
}

} // namespace tarvos::windisplay
