// The game's state, as plain values owned by the main window. Every handler reads and writes them
// directly; the grouping only says which part of the game a value belongs to.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

namespace tarvos {

using i16 = std::int16_t;
using i32 = std::int32_t;

// The stored player profile (saved and loaded together, in this order).
struct Profile {
    i16 howmanyspins = 0;   // free-spin awards won, retriggers included
    i16 soundonoff = 0;     // -1 on; any other value is silence
    i16 machinepay = 0;     // payout setting 5, 4 or 3
    i16 winroll = 0;        // 1 counts the win up, 0 shows it at once
    i16 reelspeed = 0;      // 1, 2, 4, 8 or 10; 1 is fastest
    i32 amountinvested = 0; // credits put in
    i32 wager = 0;          // credits staked in paid games
    i32 total = 0;          // credits won
    i32 bank = 0;           // credits held
    i32 games = 0;          // paid games played
    QString currentplayer;  // the player's name, empty for a vacant slot
};

// The stake of the moment; never stored.
struct Stake {
    i16 linesplayed = 0; // 1, 5, 10, 15 or 25
    i16 betperline = 0;  // 1, 2, 3, 5, 10 or 20
};

// The last game drawn and evaluated. Arrays are indexed from 1 (element 0 unused).
struct LastGame {
    i32 thiswin = 0;                 // the game's win
    i16 scattercount = 0;            // scatters plus wilds in view
    std::array<i16, 6> scatterpos{}; // per reel the cellid of its scatter, 0 for none
    std::array<i16, 6> wildpos{};    // per reel the cellid of its wild, 0 for none
    std::array<i16, 26> linematch{}; // per line the number of symbols in its win
    std::array<i16, 26> winline{};   // per line its number when it won, else 0
    i16 currentline = 0;             // the line being evaluated or shown
    std::array<i32, 6> stops{};      // the reel stops 1 to 22 of the standing draw
};

// The free-spin series.
struct Series {
    i16 freespinmode = 0; // -1 while a series runs, else 0
    i16 freespins = 0;    // games of the series, counting the game that awarded it
    i16 freespinsplayed = 0;
    i32 freespinwin = 0; // running total of the series
    i16 multiplier = 1;  // 2, 3, 5 or 10 in a free game with a wild in view, else 1
};

// The win counter.
struct WinCount {
    i32 countvalue = 0; // amount on show
    i16 countstep = 0;  // amount added per tick
};

// The gamble.
struct Gamble {
    i32 atrisk = 0;         // the amount at risk
    i32 lastcollected = 0;  // the series total just collected, which a gamble opened next puts at risk
    i32 staked = 0;         // what the opening put at risk: the win or series total already booked to total
    bool stakeheld = false; // the panel holds atrisk for the player: opened and neither lost nor collected
};

// Automatic play.
struct Autoplay {
    i16 autoplaymode = 0; // 10 on, 0 off
    i16 autodelay = 0;    // pause in ticks of 100 ms
    i16 counttimes = 0;   // ticks counted by tmrcounttimes
    i16 keyguard = 0;     // drops a key that arrives while a game started by the keyboard runs
};

// Animation frames.
struct Frames {
    i16 scatterframe = 0;
    i16 wildframe = 0;
    i16 wildframe2 = 0;
    i16 multframe = 0;
    i16 multlast = 0;
};

} // namespace tarvos
