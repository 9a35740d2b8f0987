/*
 * Checks flashstep, the per-tick rule of the winning-line flash, and linecells, the cell each line
 * takes on every reel. Flash holds the state that flashstep reads and rewrites, so each call to
 * tick() carries it on to the next. phases() turns a run of ticks into a string of on and off.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "windisplay/core/flash.h"

namespace tarvos::windisplay {
namespace {

// The flash's state between ticks, started as checkwins leaves it.
struct Flash {
    // Indexed by line number, where a nonzero entry marks a won line; the tests here never set
    // entry 0.
    std::array<i16, 26> winline{};
    i16 linesplayed = 25;
    i16 currentline = 26;
    i16 flashtick = 0;
    i16 lineindex = 27; // the marker loop at the end of the game

    explicit Flash(std::initializer_list<int> won, i16 played = 25) : linesplayed(played) {
        for (int line : won)
            winline[line] = static_cast<i16>(line);
        currentline = static_cast<i16>(played + 1);
    }
    // flashstep advances the state fields in place, and later tests read flashtick and currentline
    // back after a tick.
    FlashTick tick() { return flashstep(winline, linesplayed, currentline, flashtick, lineindex); }
    // The phases of n ticks, '1' on and '0' off.
    std::string phases(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += tick().on ? '1' : '0';
        return out;
    }
};

TEST(FlashStep, OneLineRunsOffOnOffOnOffThenOnOffOnOffOff) {
    Flash flash({4});
    EXPECT_EQ(flash.phases(15), "01010"
                                "10100"
                                "10100");
}

TEST(FlashStep, WinningLinesAreShownInAscendingOrderFiveTicksEachAndWrap) {
    Flash flash({2, 7, 19});
    std::vector<int> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(flash.tick().line);
    const std::vector<int> expected{2, 2, 2, 2, 2, 7, 7, 7, 7, 7, 19, 19, 19, 19, 19, 2, 2, 2, 2, 2};
    EXPECT_EQ(lines, expected);
}

TEST(FlashStep, NoPlayedWinningLineStopsWithoutChangingAnything) {
    Flash flash({20}, 15); // line 20 won but only 15 are played
    flash.flashtick = 3;
    const FlashTick t = flash.tick();
    EXPECT_TRUE(t.stop);
    // A stop leaves flashtick, lineindex and currentline untouched, so currentline stays 16, one
    // past the 15 played.
    EXPECT_EQ(flash.flashtick, 3);
    EXPECT_EQ(flash.lineindex, 27);
    EXPECT_EQ(flash.currentline, 16);
}

TEST(FlashStep, ALoweredLineCountWrapsToLineOneAndSkipsTheLinesNoLongerPlayed) {
    Flash flash({3, 12});
    for (int i = 0; i < 7; ++i)
        flash.tick(); // line 12 is on show
    ASSERT_EQ(flash.currentline, 12);
    flash.linesplayed = 10;
    EXPECT_EQ(flash.tick().line, 3);
    EXPECT_EQ(flash.flashtick, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flash.tick().line, 3);
}

TEST(FlashStep, ALineCountButtonLeavingSixteenMakesTheNextTickOff) {
    Flash flash({1});
    flash.phases(2);
    flash.lineindex = 16;
    EXPECT_EQ(flash.phases(3), "010");
}

TEST(FlashStep, AStrayCurrentLineBelowOneStartsAtTheLowestLine) {
    Flash flash({5});
    flash.currentline = -3;
    EXPECT_EQ(flash.tick().line, 5);
}

TEST(LineCells, ALineTakesItsRowOnEveryReelInSnakeOrder) {
    EXPECT_EQ(linecells(1), (std::array<i16, 5>{2, 5, 8, 11, 14}));
    EXPECT_EQ(linecells(2), (std::array<i16, 5>{1, 6, 7, 12, 13}));
    EXPECT_EQ(linecells(4), (std::array<i16, 5>{1, 5, 9, 11, 13}));
    EXPECT_EQ(linecells(19), (std::array<i16, 5>{3, 6, 9, 12, 15}));
}

} // namespace
} // namespace tarvos::windisplay
