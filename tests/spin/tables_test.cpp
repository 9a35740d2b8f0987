/*
 * Checks the engine's fixed tables against expectations written out as data: the symbols scored at
 * each reel position, the art painted in each cell, the picture cells laid over picture symbols,
 * the pay lines through each cell, the reel weights, the order of cell ids, the bet buttons and
 * the reel targets. Reels run from 1 to reels and positions from 1 to scoredpositions, so the
 * expectation arrays leave entry 0 empty for reels. Every failure message names the reel and the
 * position or cell that differs.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "spin/core/engine.h"
#include "spin/core/tables.h"
#include "support/reel_strips.h"

namespace tarvos::spin {
namespace {

using enum Symbol;
using support::scoredsymbol;

TEST(ReelStrips, EachStripHoldsTheSymbolCountsOfTheCheckTable) {
    // symbol, then its count on reels 1 to 5 over positions 1 to 24
    struct Row {
        Symbol symbol;
        std::array<int, 5> counts;
    };
    // Each reel's counts add up to 24 (reel 1: 4+4+2+3+1+1+2+1+2+1+0+3), so the table also proves
    // that every scored position holds one of these twelve symbols.
    const std::vector<Row> table{
        {nine, {4, 4, 4, 4, 3}}, {jack, {4, 3, 2, 2, 3}}, {queen, {2, 4, 2, 2, 2}},
        {king, {3, 2, 2, 2, 2}}, {pic1, {1, 1, 1, 1, 2}}, {pic2, {1, 2, 3, 3, 3}},
        {pic3, {2, 1, 3, 2, 3}}, {pic4, {1, 2, 1, 1, 1}}, {pic5, {2, 2, 1, 2, 2}},
        {pic6, {1, 1, 3, 3, 2}}, {wild, {0, 1, 1, 1, 0}}, {scatter, {3, 1, 1, 1, 1}},
    };
    for (const Row &row : table)
        for (int r = 1; r <= reels; ++r) {
            int n = 0;
            for (int p = 1; p <= scoredpositions; ++p)
                n += scoredsymbol(r, p) == row.symbol;
            EXPECT_EQ(n, row.counts[r - 1]) << "symbol " << index(row.symbol) << " reel " << r;
        }
}

TEST(ReelStrips, SpecialSymbolsStandOnlyAtTheirListedPositions) {
    // Each pair is a reel and a position. Checking the equality both ways means a special symbol
    // stands at exactly these cells and nowhere else, which agrees with the wild and scatter
    // counts above.
    const std::set<std::pair<int, int>> wilds{{2, 2}, {3, 11}, {4, 11}};
    const std::set<std::pair<int, int>> scatters{{1, 1}, {1, 12}, {1, 23}, {2, 9}, {3, 14}, {4, 7}, {5, 9}};
    for (int r = 1; r <= reels; ++r)
        for (int p = 1; p <= scoredpositions; ++p) {
            EXPECT_EQ(scoredsymbol(r, p) == wild, wilds.count({r, p}) == 1) << r << ":" << p;
            EXPECT_EQ(scoredsymbol(r, p) == scatter, scatters.count({r, p}) == 1) << r << ":" << p;
        }
}

TEST(ReelStrips, NoStopShowsTwoSpecialSymbolsOnOneReel) {
    for (int r = 1; r <= reels; ++r)
        for (int s = 1; s <= stops; ++s) {
            const auto shown = reelwindow(r, s);
            // Counts the shown cells whose symbol is not paying(), the special symbols of the
            // test's name; a stop may show at most one of them per reel.
            EXPECT_LE(std::count_if(shown.begin(), shown.end(), [](Symbol x) { return !paying(x); }), 1)
                << "reel " << r << " stop " << s;
        }
}

TEST(ReelStrips, UnscoredCellsArePaintedAsTheArtworkTableSays) {
    struct Row {
        int cell;
        std::array<Symbol, 5> painted;
    };
    // Cells 0 and 25 to 28 lie outside the scored positions 1 to 24. plain is what picture
    // positions are painted with, as the next test checks.
    const std::vector<Row> table{
        {0, {nine, king, plain, plain, king}},  {25, {king, wild, queen, wild, king}},
        {26, {jack, queen, king, king, jack}},  {27, {king, king, jack, jack, king}},
        {28, {queen, nine, nine, queen, nine}},
    };
    for (const Row &row : table)
        for (int r = 1; r <= reels; ++r)
            EXPECT_EQ(paintedstrips[r][row.cell], row.painted[r - 1]) << "reel " << r << " cell " << row.cell;
}

TEST(PictureCells, EveryScoredPictureCarriesACellOfTheSamePictureAndNothingElseDoes) {
    int total = 0;
    for (int r = 1; r <= reels; ++r) {
        total += picturecellcount[r];
        for (int p = 1; p <= scoredpositions; ++p) {
            const Symbol s = scoredsymbol(r, p);
            const int laid = pictureat(r, p);
            // A picture symbol is painted plain and gets its number from a picture cell; any other
            // symbol is painted as itself and has no cell.
            if (picture(s)) {
                EXPECT_EQ(laid, picturenumber(s)) << "reel " << r << " position " << p;
                EXPECT_EQ(paintedstrips[r][p], plain) << "reel " << r << " position " << p;
            } else {
                EXPECT_EQ(laid, 0) << "reel " << r << " position " << p;
                EXPECT_EQ(paintedstrips[r][p], s) << "reel " << r << " position " << p;
            }
        }
    }
    // The check table has 8 + 9 + 12 + 12 + 13 = 54 scored picture symbols on reels 1 to 5, so 58
    // - 54 = 4 cells lie outside the scored positions; the cells at 3:0, 4:0, 1:25 and 3:25 are
    // checked below.
    EXPECT_EQ(total, 58);
}

TEST(PictureCells, ReelFourCellTwentyFourShowsAndScoresPictureSix) {
    EXPECT_EQ(scoredsymbol(4, 24), pic6);
    EXPECT_EQ(pictureat(4, 24), 6);
}

TEST(PictureCells, CellsOutsideTheScoredPositionsFillTheFirstViewAndTheTurningStrips) {
    EXPECT_EQ(pictureat(3, 0), 3);
    EXPECT_EQ(pictureat(4, 0), 6);
    EXPECT_EQ(pictureat(1, 25), 2);
    EXPECT_EQ(pictureat(3, 25), 2);
    // Before the first game reel 4 shows pictures 6, 2, 6 from the top, reel 5 picture 3 at the bottom.
    EXPECT_EQ(pictureat(4, 1), 2);
    EXPECT_EQ(pictureat(4, 2), 6);
    EXPECT_EQ(pictureat(5, 2), 3);
}

TEST(PictureCells, CellsOfAReelStandTopToBottomInElementOrder) {
    for (int r = 1; r <= reels; ++r)
        for (int k = 1; k < picturecellcount[r]; ++k)
            EXPECT_LT(picturecells[r][k - 1].cell, picturecells[r][k].cell) << "reel " << r;
}

TEST(PayLines, LineListsThroughEachCellAreThoseOfThePattern) {
    using List = std::vector<int>;
    // lines may hold more entries than count; only the first count entries form the list.
    auto list = [](const LineList &l) { return List(l.lines.begin(), l.lines.begin() + l.count); };
    const std::array<std::array<List, 3>, 6> expected{{
        {},
        {{{2, 4, 6, 12, 14, 18, 24}, {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23}, {3, 5, 7, 13, 16, 19, 25}}},
        {{{2, 6, 8, 15, 19, 20, 22, 24}, {1, 4, 5, 10, 11, 12, 13, 14, 16}, {3, 7, 9, 17, 18, 21, 23, 25}}},
        {{{2, 5, 8, 10, 14, 18, 21, 24}, {1, 6, 7, 12, 13, 15, 17, 22, 23}, {3, 4, 9, 11, 16, 19, 20, 25}}},
        {{{2, 6, 8, 15, 19, 20, 23}, {1, 4, 5, 10, 11, 12, 13, 14, 16, 24, 25}, {3, 7, 9, 17, 18, 21, 22}}},
        {{{2, 4, 6, 12, 14, 18, 25}, {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23}, {3, 5, 7, 13, 16, 19, 24}}},
    }};
    for (int r = 1; r <= reels; ++r) {
        EXPECT_EQ(list(toplines[r]), expected[r][0]) << "reel " << r;
        EXPECT_EQ(list(midlines[r]), expected[r][1]) << "reel " << r;
        EXPECT_EQ(list(botlines[r]), expected[r][2]) << "reel " << r;
    }
}

TEST(PayLines, TheThirtyTwoSetsOfReelsHaveThirtyTwoDifferentWeightSums) {
    std::set<int> sums;
    // Bit r - 1 of set picks reel r; set 5 (binary 00101) sums the weights of reels 1 and 3.
    for (int set = 0; set < 32; ++set) {
        int sum = 0;
        for (int r = 1; r <= reels; ++r)
            if (set & (1 << (r - 1))) sum += reelweight[r];
        sums.insert(sum);
    }
    const std::set<int> listed{0,  6,  7,  8,  10, 13, 14, 15, 16, 17, 18, 20, 21, 23, 24, 25,
                               26, 27, 28, 30, 31, 33, 34, 35, 36, 37, 38, 41, 43, 44, 45, 51};
    // Thirty-two distinct sums mean each sum names exactly one set of reels: 0 is the empty set
    // and 51 is all five.
    EXPECT_EQ(sums, listed);
}

TEST(PayLines, CellIdsRunInSnakeOrder) {
    // Ids run down odd reels and up even ones: on reel 2, row 1 is 6 and row 3 is 4.
    const std::array<std::array<i16, 3>, 6> expected{
        {{}, {1, 2, 3}, {6, 5, 4}, {7, 8, 9}, {12, 11, 10}, {13, 14, 15}}};
    EXPECT_EQ(cellid, expected);
}

TEST(BetButtons, EachBetHasItsButtonAndOtherBetsNone) {
    // Bets 1, 2, 3, 5, 10 and 20 map to buttons 1 to 6; any other bet, zero or negative included,
    // maps to 0.
    const std::vector<std::pair<int, int>> table{{1, 1}, {2, 2}, {3, 3},  {5, 4},  {10, 5}, {20, 6},
                                                 {0, 0}, {4, 0}, {15, 0}, {25, 0}, {-1, 0}};
    for (auto [bet, button] : table)
        EXPECT_EQ(betbutton(bet), button) << "bet " << bet;
}

TEST(ReelTargets, AStopPutsTheStripTopAtMinusOneCellPerStop) {
    // The target is linear in the stop: 22 × -1875 = -41250.
    EXPECT_EQ(reeltarget(1), -1875);
    EXPECT_EQ(reeltarget(22), -41250);
}

} // namespace
} // namespace tarvos::spin
