/*
 * Tests the reel draw and line evaluation of the spin engine. drawat replays a game from five
 * fixed stops the way a draw runs it: startgame and cleardraw reset state, addreel adds each
 * reel's window to the per-symbol, per-line sums and notes wilds and scatters, and evaluate turns
 * the sums into linematch, winline and thiswin for a Stake. directwin reads the same windows line
 * by line through linepattern. The randomized test compares the sum codes against that plain
 * left-to-right run count.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

#include "platform/prng.h"
#include "spin/core/engine.h"

namespace tarvos::spin {
namespace {

using enum Symbol;
using Stops = std::array<int, 5>;

// Bundles the three outputs of one evaluated draw so each test can inspect them together.
struct Drawn {
    LastGame last;
    LineSums sums;
    Gamble gamble;
};

Drawn drawat(const Stops &stops, i16 bet, i16 lines) {
    Drawn d;
    Autoplay autoplay;
    // atrisk starts at 77 so the tests can see that evaluate clears it.
    d.gamble.atrisk = 77;
    startgame(d.last);
    cleardraw(d.last, d.sums, autoplay);
    for (int r = 1; r <= reels; ++r)
        addreel(r, stops[r - 1], d.last, d.sums);
    evaluate(d.sums, Stake{lines, bet}, d.last, d.gamble);
    return d;
}

TEST(ReelDraw, AWildAddsItsReelWeightToAllTenArraysOnItsLines) {
    LastGame last;
    LineSums sums;
    addreel(2, 1, last, sums); // nine, wild, king
    // The wild sits in the middle row, so every line through that cell gets reel 2's weight 7 for
    // all paying symbols. Lines through the top or bottom row get 7 only for the nine or the king
    // shown there.
    const std::set<int> middle{1, 4, 5, 10, 11, 12, 13, 14, 16};
    for (int s = 0; s < payingsymbols; ++s)
        for (int line = 1; line <= paylines; ++line) {
            int expected = middle.count(line) ? 7 : 0;
            if (s == index(nine) && std::set<int>{2, 6, 8, 15, 19, 20, 22, 24}.count(line)) expected = 7;
            if (s == index(king) && std::set<int>{3, 7, 9, 17, 18, 21, 23, 25}.count(line)) expected = 7;
            EXPECT_EQ(sums.sum[s][line], expected) << "symbol " << s << " line " << line;
        }
    EXPECT_EQ(last.wildpos[2], 5);
    // The wild alone makes scattercount 1: wilds count alongside scatters.
    EXPECT_EQ(last.scattercount, 1);
}

TEST(ReelDraw, AScatterAddsToNoArrayAndBreaksItsLines) {
    LastGame last;
    LineSums sums;
    addreel(1, 12, last, sums); // scatter, jack, pic5
    EXPECT_EQ(last.scatterpos[1], 1);
    EXPECT_EQ(last.scattercount, 1);
    // Every line through the scatter's cell is left at zero for every symbol.
    for (int line : {2, 4, 6, 12, 14, 18, 24})
        for (int s = 0; s < payingsymbols; ++s)
            EXPECT_EQ(sums.sum[s][line], 0) << "line " << line;
}

TEST(ReelDraw, AScatterOrWildOnEveryReelCountsFive) {
    const Drawn d = drawat({1, 1, 12, 5, 7}, 1, 25);
    EXPECT_EQ(d.last.scattercount, 5);
    // A wild on reel 2 and scatters on reels 1, 3, 4 and 5 count one per reel, making five.
    EXPECT_EQ(d.last.scatterpos, (std::array<i16, 6>{0, 1, 0, 9, 10, 15}));
    EXPECT_EQ(d.last.wildpos, (std::array<i16, 6>{0, 0, 5, 0, 0, 0}));
}

TEST(ReelDraw, EveryStopComesFromOneDrawOfTwentyTwo) {
    struct Fixed final : platform::Random {
        std::vector<int> asked;
        int draw(int n) override {
            asked.push_back(n);
            // Returns 4, 8, 12 and so on, so each reel's stop shows which draw set it.
            return static_cast<int>(asked.size()) * 4;
        }
    } random;
    LastGame last;
    LineSums sums;
    drawreels(random, last, sums);
    EXPECT_EQ(random.asked, (std::vector<int>{22, 22, 22, 22, 22}));
    // Index 0 is unused because reels are numbered from 1.
    EXPECT_EQ(last.stops, (std::array<i32, 6>{0, 4, 8, 12, 16, 20}));
}

// One line at bet 1 unless stated: golden stops and their exact results on line 1 (the middle row).
TEST(Evaluation, GoldenDrawsPayExactly) {
    struct Case {
        const char *what;
        Stops stops;
        i16 bet;
        i16 lines;
        i32 thiswin;
        i16 scattercount;
        i16 linematch1;
    };
    const std::vector<Case> table{
        {"nine wild queen king jack is code 15: two nines", {3, 1, 2, 3, 6}, 1, 1, 2, 1, 2},
        {"nine nine nine king nine is code 41: three, not four", {3, 4, 1, 3, 10}, 1, 1, 10, 0, 3},
        {"pic1 wild wild wild pic1 at bet 20: 30000 plus five scatters",
         {21, 1, 10, 10, 7},
         20,
         1,
         30400,
         5,
         5},
        {"king king and nothing after: code 15 pays only nines", {2, 14, 1, 4, 10}, 1, 1, 0, 0, 0},
        {"jack on reels 1, 3, 4, 5 but not 2: code 44", {5, 4, 5, 16, 6}, 1, 1, 0, 0, 0},
        {"a scatter in reel 1's cell: the line cannot win", {11, 1, 10, 10, 7}, 1, 1, 20, 5, 0},
        {"three wilds and no scatter: five of a kind and 5 x the stake", {3, 1, 10, 10, 10}, 1, 1, 105, 3, 5},
        {"two scatters and no line win at bet 1 on 1 line", {1, 7, 1, 3, 3}, 1, 1, 1, 2, 0},
        {"25 lines, bet 1: a losing draw", {17, 21, 3, 20, 4}, 1, 25, 0, 0, 0},
        {"25 lines, bet 1: three queens on line 6 with the wild", {9, 12, 10, 12, 22}, 1, 25, 10, 1, 0},
        {"25 lines, bet 1: seven lines and three wilds and scatters", {10, 1, 3, 7, 3}, 1, 25, 139, 3, 2},
    };
    for (const Case &c : table) {
        const Drawn d = drawat(c.stops, c.bet, c.lines);
        EXPECT_EQ(d.last.thiswin, c.thiswin) << c.what;
        EXPECT_EQ(d.last.scattercount, c.scattercount) << c.what;
        EXPECT_EQ(d.last.linematch[1], c.linematch1) << c.what;
        EXPECT_EQ(d.last.winline[1], c.linematch1 ? 1 : 0) << c.what;
        EXPECT_EQ(d.last.currentline, c.lines + 1) << c.what;
        EXPECT_EQ(d.gamble.atrisk, 0) << c.what;
    }
}

TEST(Evaluation, OneLinePlayedEvaluatesLineOneOnly) {
    // With 25 lines this draw wins on seven lines, line 1 among them.
    const Drawn d = drawat({10, 1, 3, 7, 3}, 1, 1);
    EXPECT_EQ(d.last.winline[1], 1);
    for (int line = 2; line <= paylines; ++line) {
        EXPECT_EQ(d.last.winline[line], 0) << line;
        EXPECT_EQ(d.last.linematch[line], 0) << line;
    }
    EXPECT_EQ(d.last.currentline, 2);
    EXPECT_EQ(d.last.thiswin, 2 + 5); // two nines and 5 x a stake of 1
}

TEST(Evaluation, AWinningLineRecordsItsNumberAndMatchAndALosingOneZero) {
    const Drawn d = drawat({10, 1, 3, 7, 3}, 1, 25);
    // Maps each winning line to its match length: here seven lines, each a run of two.
    const std::map<int, int> won{{1, 2}, {8, 2}, {10, 2}, {11, 2}, {15, 2}, {20, 2}, {22, 2}};
    for (int line = 1; line <= paylines; ++line) {
        const auto it = won.find(line);
        EXPECT_EQ(d.last.winline[line], it == won.end() ? 0 : line) << line;
        EXPECT_EQ(d.last.linematch[line], it == won.end() ? 0 : it->second) << line;
    }
}

TEST(Evaluation, TwentyFiveLinesOfFivePicOneAddUpInThirtyTwoBits) {
    LineSums sums;
    for (int line = 1; line <= paylines; ++line)
        sums.of(pic1)[line] = 51;
    LastGame last;
    last.scattercount = 5;
    Gamble gamble;
    evaluate(sums, Stake{25, 20}, last, gamble);
    // 25 × 30000 + 10000 = 760000, well past 16 bits, so the total must be accumulated in 32 bits.
    EXPECT_EQ(last.thiswin, 25 * 30000 + 20 * 500);
}

TEST(Evaluation, OnlyTheListedCodesWinAndTwoOfAKindOnlyForNines) {
    const std::map<int, int> wins{{51, 5}, {31, 4}, {21, 3}, {41, 3}};
    const std::set<int> nines{15, 25, 35, 45};
    for (int code = 0; code <= 51; ++code) {
        // For most symbols only codes 21, 31, 41 and 51 win, with 3, 4, 3 and 5. Nines also win 2
        // on codes 15, 25, 35 and 45, and every other code pays nothing.
        EXPECT_EQ(linematchof(code, king), wins.count(code) ? wins.at(code) : 0) << code;
        EXPECT_EQ(linematchof(code, nine), wins.count(code)    ? wins.at(code)
                                           : nines.count(code) ? 2
                                                               : 0)
            << code;
    }
}

// An independent reading of a line: the run of the reel-1 symbol (or wilds) from the left.
i32 directwin(const Stops &stops, i16 bet, i16 lines) {
    std::array<std::array<Symbol, 3>, 6> shown{};
    // Counts non-paying symbols over all fifteen visible cells. That count indexes scatterpays,
    // which is scaled by both bet and lines.
    int specials = 0;
    for (int r = 1; r <= reels; ++r) {
        shown[r] = reelwindow(r, stops[r - 1]);
        for (Symbol s : shown[r])
            specials += !paying(s);
    }
    i32 win = scatterpays[specials] * bet * lines;
    for (int line = 1; line <= lines; ++line) {
        const Symbol first = shown[1][linepattern[line][1]];
        // A line that starts on a non-paying symbol earns nothing.
        if (!paying(first)) continue;
        int run = 1;
        while (run < reels) {
            const Symbol s = shown[run + 1][linepattern[line][run + 1]];
            // The run continues over the same symbol or wilds and stops at the first other one, so
            // a gap on reel 2 ends it at one.
            if (s != first && s != wild) break;
            ++run;
        }
        // linepays is indexed by run length, and only line pays are scaled by bet alone.
        win += linepays[index(first)][run] * bet;
    }
    return win;
}

TEST(Evaluation, LineCodesPayWhatReadingTheLinesDirectlyPays) {
    // The fixed seed makes the 20000 random stop sets the same on every run.
    platform::Prng random(20240611);
    for (int n = 0; n < 20000; ++n) {
        Stops stops;
        for (int &s : stops)
            s = random.draw(22);
        // Cycles through the line counts 1, 5, 10, 15 and 25.
        const i16 lines = std::array<i16, 5>{1, 5, 10, 15, 25}[n % 5];
        const Drawn d = drawat(stops, 3, lines);
        ASSERT_EQ(d.last.thiswin, directwin(stops, 3, lines))
            << stops[0] << " " << stops[1] << " " << stops[2] << " " << stops[3] << " " << stops[4];
        int shown = 0;
        for (int r = 1; r <= reels; ++r)
            shown += d.last.scatterpos[r] != 0 || d.last.wildpos[r] != 0;
        // scattercount must equal the number of reels that recorded a scatter or wild.
        ASSERT_EQ(d.last.scattercount, shown);
        for (const auto &sum : d.sums.sum)
            for (int line = 1; line <= paylines; ++line)
                ASSERT_LE(sum[line], 51);
    }
}

} // namespace
} // namespace tarvos::spin
