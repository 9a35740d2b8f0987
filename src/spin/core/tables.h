// The constant tables of the spin engine: symbols, reel strips, pay lines, pay tables, payout control,
// free-spin awards, wild multipliers, reel speeds, win jingles and the engine's intervals.
//
// Reels and pay lines are numbered from 1, as everywhere in the game: element 0 of an array indexed by reel
// or line is unused. Strip cells are numbered 0 (top) to 28; cells 1 to 24 are the scored positions.
// This header needs only the standard library, so the asset generator can include it as well.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace tarvos {

using i16 = std::int16_t;
using i32 = std::int32_t;

} // namespace tarvos

namespace tarvos::spin {

// ---------------------------------------------------------------------------------------------------------
// Symbols

// The ten paying symbols come first, so they index the line-sum arrays and the pay table directly.
enum class Symbol : std::uint8_t {
    nine,    // green 9
    jack,    // blue J
    queen,   // yellow Q
    king,    // red K
    pic1,    // the player's picture "tarvo1.jpg"
    pic2,    // the player's picture "tarvo2.jpg"
    pic3,    // the player's picture "tarvo3.jpg"
    pic4,    // the player's picture "tarvo4.jpg"
    pic5,    // the player's picture "tarvo5.jpg"
    pic6,    // the player's picture "tarvo6.jpg"
    wild,    // gold dollar sign, reels 2 to 4 only; stands for every paying symbol on a line
    scatter, // mirror ball; pays anywhere in view, never on a line
    plain,   // a painted cell without a symbol, always covered by a picture cell
};

inline constexpr int payingsymbols = 10; // nine .. pic6

constexpr int index(Symbol s) {
    return static_cast<int>(s);
}
constexpr bool paying(Symbol s) {
    return index(s) < payingsymbols;
}
constexpr bool picture(Symbol s) {
    return s >= Symbol::pic1 && s <= Symbol::pic6;
}
// The picture number 1 to 6 of pic1 .. pic6.
constexpr int picturenumber(Symbol s) {
    return index(s) - index(Symbol::pic1) + 1;
}

// ---------------------------------------------------------------------------------------------------------
// Bets

// The bet per line of the buttons play(1) to play(6); element 0 unused.
inline constexpr std::array<i16, 7> betvalues{0, 1, 2, 3, 5, 10, 20};

// The bet button 1 to 6 whose bet is `bet`; 0 for a bet that has no button.
constexpr int betbutton(int bet) {
    for (int b = 1; b < int(betvalues.size()); ++b)
        if (betvalues[b] == bet) return b;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Reel strips

inline constexpr int reels = 5;
inline constexpr int stripcells = 29;      // cells 0 to 28 of a strip picture
inline constexpr int scoredpositions = 24; // cells 1 to 24 score
inline constexpr int stops = 22;           // a stop 1 to 22 shows positions stop, stop + 1, stop + 2
inline constexpr int rows = 3;             // top, middle, bottom
inline constexpr i32 celltwips = 1875;     // height of a strip cell and a reel window row

using Strip = std::array<Symbol, stripcells>;

namespace detail {
using enum Symbol;
// Symbol seen in each cell. Cells 1 to 24 are the scored symbols; cells 0 and 25 to 28 are only seen before
// the first game and while the reels turn, and carry their painted symbol or the picture laid over them.
inline constexpr std::array<Strip, reels + 1> seen{{
    {},
    {nine,  scatter, jack, king, nine, pic3, jack, pic2, nine,    queen, pic5, nine, scatter, jack, pic5,
     queen, pic4,    jack, pic6, king, pic3, king, pic1, scatter, nine,  pic2, jack, king,    queen},
    {king, nine, wild, king, queen, nine, jack, queen, pic5, scatter, pic2, pic6,  queen, jack, pic4,
     king, nine, pic3, pic4, queen, jack, pic1, pic5,  nine, pic2,    wild, queen, king,  nine},
    {pic3,  king, nine, queen, pic3, pic6, jack, pic2, pic3, pic5, pic6, wild, nine, pic3, scatter,
     queen, pic2, pic1, pic4,  nine, pic2, jack, king, pic6, nine, pic2, king, jack, nine},
    {pic6, pic2, pic6, pic5, king, nine, pic5, scatter, pic2, pic6, queen, wild, jack, nine, king,
     pic3, nine, jack, pic1, pic4, nine, pic2, queen,   pic3, pic6, wild,  king, jack, queen},
    {king, nine, pic3, king, queen, pic6, pic2, jack, pic1, scatter, pic2, nine, pic5, queen, pic6,
     jack, pic3, pic2, pic4, pic1,  pic5, king, jack, nine, pic3,    king, jack, king, nine},
}};
} // namespace detail

// The symbol of every strip cell as the player sees it, reels 1 to 5 by cell 0 to 28. Positions 1 to 24
// score; reel 4 position 24 is pic6 both for scoring and for the picture laid over it.
inline constexpr std::array<Strip, reels + 1> reelstrips = detail::seen;

// A picture cell laid over a strip: the strip cell it covers and the picture 1 to 6 it shows.
struct PictureCell {
    i16 cell;    // strip cell 0 to 28
    i16 picture; // picture 1 to 6, the file "tarvoN.jpg"
};

// The picture cells of reels 1 to 5, in element order (top to bottom); 58 in all.
inline constexpr std::array<int, reels + 1> picturecellcount{0, 9, 9, 14, 13, 13};
inline constexpr std::array<std::array<PictureCell, 14>, reels + 1> picturecells{{
    {},
    {{{5, 3}, {7, 2}, {10, 5}, {14, 5}, {16, 4}, {18, 6}, {20, 3}, {22, 1}, {25, 2}}},
    {{{8, 5}, {10, 2}, {11, 6}, {14, 4}, {17, 3}, {18, 4}, {21, 1}, {22, 5}, {24, 2}}},
    {{{0, 3},
      {4, 3},
      {5, 6},
      {7, 2},
      {8, 3},
      {9, 5},
      {10, 6},
      {13, 3},
      {16, 2},
      {17, 1},
      {18, 4},
      {20, 2},
      {23, 6},
      {25, 2}}},
    {{{0, 6},
      {1, 2},
      {2, 6},
      {3, 5},
      {6, 5},
      {8, 2},
      {9, 6},
      {15, 3},
      {18, 1},
      {19, 4},
      {21, 2},
      {23, 3},
      {24, 6}}},
    {{{2, 3},
      {5, 6},
      {6, 2},
      {8, 1},
      {10, 2},
      {12, 5},
      {14, 6},
      {16, 3},
      {17, 2},
      {18, 4},
      {19, 1},
      {20, 5},
      {24, 3}}},
}};

// The picture 1 to 6 of the picture cell on a strip cell, 0 where none lies.
constexpr int pictureat(int reel, int cell) {
    for (int k = 0; k < picturecellcount[reel]; ++k)
        if (picturecells[reel][k].cell == cell) return picturecells[reel][k].picture;
    return 0;
}

namespace detail {
// Under a picture cell the strip is painted plain, except the two cells 25 that the strip pictures paint
// with a symbol (reel 1 king, reel 3 queen), which a picture cell covers anyway.
constexpr std::array<Strip, reels + 1> painted() {
    std::array<Strip, reels + 1> strips = seen;
    for (int r = 1; r <= reels; ++r)
        for (int c = 0; c < stripcells; ++c)
            if (pictureat(r, c) != 0) strips[r][c] = plain;
    strips[1][25] = king;
    strips[3][25] = queen;
    return strips;
}
} // namespace detail

// What each strip picture paints, reels 1 to 5 by cell 0 to 28: plain under every picture cell.
inline constexpr std::array<Strip, reels + 1> paintedstrips = detail::painted();

// `cellid` of each reel's top, middle and bottom row: snake order, also the index of `flasher`.
inline constexpr std::array<std::array<i16, rows>, reels + 1> cellid{{
    {0, 0, 0},
    {1, 2, 3},
    {6, 5, 4},
    {7, 8, 9},
    {12, 11, 10},
    {13, 14, 15},
}};

// The strip's Top inside its reel window for a stop (`reeltarget1` .. `reeltarget5`).
constexpr i32 reeltarget(int stop) {
    return -celltwips * stop;
}

// ---------------------------------------------------------------------------------------------------------
// Pay lines and line sums

inline constexpr int paylines = 25;

enum Row : std::uint8_t { top = 0, middle = 1, bottom = 2 };

// The row each pay line 1 to 25 takes on reels 1 to 5.
inline constexpr std::array<std::array<Row, reels + 1>, paylines + 1> linepattern{{
    {},
    {top, middle, middle, middle, middle, middle}, // 1
    {top, top, top, top, top, top},                // 2
    {top, bottom, bottom, bottom, bottom, bottom}, // 3
    {top, top, middle, bottom, middle, top},       // 4
    {top, bottom, middle, top, middle, bottom},    // 5
    {top, top, top, middle, top, top},             // 6
    {top, bottom, bottom, middle, bottom, bottom}, // 7
    {top, middle, top, top, top, middle},          // 8
    {top, middle, bottom, bottom, bottom, middle}, // 9
    {top, middle, middle, top, middle, middle},    // 10
    {top, middle, middle, bottom, middle, middle}, // 11
    {top, top, middle, middle, middle, top},       // 12
    {top, bottom, middle, middle, middle, bottom}, // 13
    {top, top, middle, top, middle, top},          // 14
    {top, middle, top, middle, top, middle},       // 15
    {top, bottom, middle, bottom, middle, bottom}, // 16
    {top, middle, bottom, middle, bottom, middle}, // 17
    {top, top, bottom, top, bottom, top},          // 18
    {top, bottom, top, bottom, top, bottom},       // 19
    {top, middle, top, bottom, top, middle},       // 20
    {top, middle, bottom, top, bottom, middle},    // 21
    {top, middle, top, middle, bottom, middle},    // 22
    {top, middle, bottom, middle, top, middle},    // 23
    {top, top, top, top, middle, bottom},          // 24
    {top, bottom, bottom, bottom, middle, top},    // 25
}};

// The weight each reel adds to a line sum; the 32 sets of reels have 32 different sums.
inline constexpr std::array<i16, reels + 1> reelweight{0, 8, 7, 6, 10, 20};

// A list of pay lines through one cell, in ascending order.
struct LineList {
    i16 count;                       // lines in the list
    std::array<i16, paylines> lines; // the lines, count of them
};

namespace detail {
constexpr std::array<LineList, reels + 1> linesthrough(Row row) {
    std::array<LineList, reels + 1> lists{};
    for (int r = 1; r <= reels; ++r)
        for (int l = 1; l <= paylines; ++l)
            if (linepattern[l][r] == row) lists[r].lines[lists[r].count++] = static_cast<i16>(l);
    return lists;
}
} // namespace detail

// The pay lines through each reel's top, middle and bottom cell (they follow from `linepattern`).
inline constexpr std::array<LineList, reels + 1> toplines = detail::linesthrough(top);
inline constexpr std::array<LineList, reels + 1> midlines = detail::linesthrough(middle);
inline constexpr std::array<LineList, reels + 1> botlines = detail::linesthrough(bottom);

// The lines through row `row` of reel `reel`.
constexpr const LineList &linesthrough(int reel, int row) {
    return row == top ? toplines[reel] : row == middle ? midlines[reel] : botlines[reel];
}

// ---------------------------------------------------------------------------------------------------------
// Pay tables

// A winning line code: the sum of the weights of the reels that match, and the symbols in the win.
struct LineCode {
    i16 code;      // line-sum value
    i16 match;     // `linematch`: symbols in the win, counted from reel 1
    bool nineonly; // two of a kind pays for nine only
};

// The only line codes that win; a win is the run of matching reels from reel 1.
inline constexpr std::array<LineCode, 8> linecodes{{
    {51, 5, false}, // reels 1-5
    {31, 4, false}, // reels 1-4
    {21, 3, false}, // reels 1-3
    {41, 3, false}, // reels 1, 2, 3, 5: reel 4 breaks the run
    {15, 2, true},  // reels 1, 2
    {25, 2, true},  // reels 1, 2, 4
    {35, 2, true},  // reels 1, 2, 5
    {45, 2, true},  // reels 1, 2, 4, 5
}};

// Credits per credit of `betperline`, by paying symbol and symbols in the win (0 is no pay).
inline constexpr std::array<std::array<i16, 6>, payingsymbols> linepays{{
    {0, 0, 2, 10, 20, 100},    // nine
    {0, 0, 0, 5, 20, 100},     // jack
    {0, 0, 0, 10, 20, 100},    // queen
    {0, 0, 0, 15, 50, 175},    // king
    {0, 0, 0, 300, 600, 1500}, // pic1
    {0, 0, 0, 20, 40, 125},    // pic2
    {0, 0, 0, 50, 75, 150},    // pic3
    {0, 0, 0, 100, 250, 800},  // pic4
    {0, 0, 0, 20, 50, 150},    // pic5
    {0, 0, 0, 100, 250, 800},  // pic6
}};

// The order in which the evaluation tries the symbols on each line.
inline constexpr std::array<Symbol, payingsymbols> lineorder{
    Symbol::pic2, Symbol::pic1, Symbol::pic4,  Symbol::pic5, Symbol::pic6,
    Symbol::nine, Symbol::king, Symbol::queen, Symbol::pic3, Symbol::jack,
};

// Times the stake, by `scattercount` 0 to 5 (scatters plus wilds in view).
inline constexpr std::array<i16, reels + 1> scatterpays{0, 0, 1, 5, 10, 20};

// ---------------------------------------------------------------------------------------------------------
// Payout control

// A result stands when the payout draw 1..machinepay gives this value ...
inline constexpr int payoutstanddraw = 1;
// ... or when its win is at most this many times the stake.
inline constexpr int payoutfreefactor = 2;

// ---------------------------------------------------------------------------------------------------------
// Free-spin series

// Free games announced by `scattercount` 0 to 5; 3 or more awards a series.
inline constexpr std::array<i16, reels + 1> freespinawards{0, 0, 0, 10, 20, 30};
inline constexpr int awardscattercount = 3; // the least `scattercount` that awards free games
inline constexpr i16 freespinslimit =
    std::numeric_limits<i16>::max(); // an award raises `freespins` at most to this

// One row of the multiplier draw: draws `first`..`last` of 1..25 give `multiplier` and `multframe`.
struct WildMultiplier {
    i16 first;      // lowest draw of the row
    i16 last;       // highest draw of the row
    i16 multiplier; // 10, 5, 3 or 2
    i16 multframe;  // last overlay frame of the multiplier's set in ImageList2
};

inline constexpr int multiplierdraw = 25; // the multiplier draw is 1..25
inline constexpr std::array<WildMultiplier, 4> wildmultipliers{{
    {1, 1, 10, 22},
    {2, 5, 5, 18},
    {6, 14, 3, 14},
    {15, 25, 2, 10},
}};

// The looped background sound of a series, by a draw of 1 or 2.
inline constexpr int backgrounddraw = 2;
inline constexpr std::array<int, 3> backgroundsounds{0, 124, 127};

// ---------------------------------------------------------------------------------------------------------
// Reel-stop animation

// One row of `reelspeeds`.
struct ReelSpeed {
    i16 reelspeed; // the setting 1, 2, 4, 8 or 10
    i16 step;      // twips a sweep moves per frame
    i16 reelpause; // added to `reelspeed` for the frame pause in ms
    i16 sweeps;    // sweeps of each of reels 2 to 5
};

inline constexpr std::array<ReelSpeed, 5> reelspeeds{{
    {1, 1200, 1, 7},
    {2, 1000, 2, 6},
    {4, 800, 3, 6},
    {8, 600, 4, 7},
    {10, 400, 5, 3},
}};

inline constexpr int reel1sweeps = 6;  // reel 1 takes 6 sweeps at every speed
inline constexpr i32 sweepspan = 4050; // a sweep starts this far above the stopping reel's target
inline constexpr i32 settledrop = 600; // a stopping reel is drawn this far below the spinning ones
inline constexpr i32 settlestep = 20;  // a settling reel rises this far per frame

// The sound of every stop, and the landing sounds of reels 1 to 5.
inline constexpr int stopsound = 125;
inline constexpr std::array<int, reels + 1> landingsounds{0, 118, 119, 120, 121, 122};

// ---------------------------------------------------------------------------------------------------------
// Win jingles and the autoplay pause

// One win class of `winjingles`: wins up to `upto` credits (from the row before).
struct WinJingle {
    i32 upto;      // highest win of the class
    i16 sound;     // jingle 101..116; 0 for none
    i16 autodelay; // pause before the next automatic game, in ticks of 100 ms
};

inline constexpr std::array<WinJingle, 17> winjingles{{
    {0, 0, 400},
    {5, 101, 30},
    {10, 102, 30},
    {20, 103, 30},
    {30, 104, 30},
    {40, 105, 30},
    {50, 106, 40},
    {100, 107, 40},
    {120, 108, 40},
    {150, 109, 40},
    {200, 110, 40},
    {300, 111, 40},
    {450, 112, 40},
    {600, 113, 75},
    {750, 114, 70},
    {1000, 115, 120},
    {std::numeric_limits<i32>::max(), 116, 180},
}};

inline constexpr i16 quietautodelay = 40; // the pause of every game with the sound switched off

// ---------------------------------------------------------------------------------------------------------
// Counts and pauses of the spin engine (the timer intervals are in window/core/intervals.h)

inline constexpr i16 respinticks = 50;      // the next free game comes once `counttimes` exceeds this
inline constexpr i16 collectautodelay = 50; // `autodelay` after a series is collected
inline constexpr int awardwaitseconds = 3;  // the award wait, in whole seconds of the clock
inline constexpr int awardwaitslice = 10;   // ms of events let run between looks at the clock
inline constexpr i16 counttimeslimit = std::numeric_limits<i16>::max(); // `counttimes` stops here

// ---------------------------------------------------------------------------------------------------------
// Sounds of the spin engine

inline constexpr int nocreditsound = 117; // a bet refused for want of credit; plays with sound off too
inline constexpr int awardsound = 123;    // free games awarded

} // namespace tarvos::spin
