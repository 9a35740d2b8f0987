// The line-count buttons: the lines played, the markers' pictures, the highlight boxes, and what a
// change does to the next game and to a running line flash.
#include <gtest/gtest.h>

#include "paylines/core/linecounts.h"
#include "paylines_fixture.h"

namespace tarvos::paylines::testing {
namespace {

class LineCount : public PaylinesGame {};

TEST_F(LineCount, AtStartTwentyFiveLinesArePlayedAndEveryMarkerIsLit) {
    EXPECT_EQ(w().stake.linesplayed, 25);
    for (int k = 1; k <= 25; ++k)
        EXPECT_TRUE(showsPicture(k, k)) << k;
    EXPECT_TRUE(showsPicture(26, 1));
}

TEST_F(LineCount, EachButtonSetsItsLinesAndGreysTheMarkersOfTheLinesNotPlayed) {
    // From 1 line back up to 25 too: every press repaints all markers, not only those it greys.
    for (int index : {1, 2, 3, 4, 5, 1, 5}) {
        w().payline[index]->press();
        const int lines = linesofbutton(index);
        EXPECT_EQ(w().stake.linesplayed, lines);
        for (int k = 1; k <= 26; ++k)
            EXPECT_TRUE(showsPicture(k, markerpicture(k, lines))) << lines << " lines, marker " << k;
    }
}

TEST_F(LineCount, APressHidesTheBoxesLeavesLineindexAt16AndTouchesNoOtherState) {
    for (int n = 1; n <= 15; ++n)
        w().flasher[n]->show();
    w().lbllast->setCaption("25");
    fakes.sound.clear();
    w().payline[2]->press();
    w().payline[2]->press(); // the current count again: only the boxes change

    for (int n = 1; n <= 15; ++n)
        EXPECT_FALSE(shown(w().flasher[n])) << n;
    EXPECT_EQ(w().lineindex, 16);
    EXPECT_EQ(w().lbllast->text(), "25"); // the new stake shows only when the next game starts
    EXPECT_TRUE(fakes.sound.plays().empty());
    // Marker 20 is disabled at design yet takes its picture like the others; no enabled state changes.
    EXPECT_TRUE(showsPicture(20, 45));
    EXPECT_FALSE(w().lin[20]->isEnabled());
    EXPECT_TRUE(w().lin[26]->isEnabled());
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(w().payline[n]->isEnabled()) << n;
}

TEST_F(LineCount, TheNextGameStakesTheBetTimesTheNewLineCount) {
    w().payline[1]->press();
    stops(spin::testing::kLose);
    w().play[2]->press(); // 2 per line

    EXPECT_EQ(w().lbllast->text(), "2");
    EXPECT_EQ(w().profile.bank, 9998);
    EXPECT_EQ(w().profile.wager, 2);
    // Markers keep the pictures of the line count through the game.
    EXPECT_TRUE(showsPicture(2, 27));
    EXPECT_TRUE(showsPicture(1, 1));
}

TEST_F(LineCount, LoweringTheCountWhileALineFlashesStopsTheFlashAtItsNextTickWithTheLineCleared) {
    // Line 5 won; the flash shows it, then the count drops to one line, which did not win.
    w().game.winline[5] = 5;
    w().game.linematch[5] = 3;
    w().game.currentline = 26;
    w().lineindex = 27;
    w().tmrlineflash.start();
    nextTick();
    nextTick(); // the second tick of the first showing is "on": segments drawn, marker hidden
    ASSERT_EQ(segmentsShown(), windisplay::linepath[5].count);
    ASSERT_FALSE(shown(w().lin[5]));

    w().payline[1]->press();
    for (int n = 1; n <= 15; ++n)
        EXPECT_FALSE(shown(w().flasher[n])) << n;
    nextTick();

    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    EXPECT_EQ(segmentsShown(), 0);
    EXPECT_TRUE(shown(w().lin[5]));
}

} // namespace
} // namespace tarvos::paylines::testing
