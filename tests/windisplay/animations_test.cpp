/*
 * Tests of the game window's animation timers, stepped one tick at a time on the fixture's virtual
 * clock. Each test rests the flasher boxes, sets a game's result (scatter and wild cells, series,
 * multiplier, win), starts one timer and checks the frame counters, which boxes are shown and what
 * picture each holds. Tests that run several cases reset the boxes and frames for each case and
 * stop timerwild at its end, so that every case starts from rest.
 */
#include <vector>

#include <QImage>

#include "display_fixture.h"
#include "windisplay/core/timing.h"

namespace tarvos {
namespace {

using Animations = support::DisplayFixture;

// Pictures are compared as images; a null `a` never matches, so a box left without a picture fails
// even against a null expectation.
bool same(const QPixmap &a, const QPixmap &b) {
    return !a.isNull() && a.toImage() == b.toImage();
}

// Every box starts a game hidden with the empty cell, as the start of every draw leaves them.
void restBoxes(Tarvos &w) {
    // Cells run from 1 to 15, so index 0 is never touched.
    for (int c = 1; c <= 15; ++c) {
        w.flasher[c]->setPicture(w.ImageList1.picture(windisplay::timing::emptycell));
        w.flasher[c]->hide();
    }
}

// The frame is i % 11 + 1: tick 0 shows 1, tick 10 shows 11 and tick 11 shows 1 again, so 23 ticks
// cover two full rounds and the wrap.
TEST_F(Animations, ScattersTurnThroughFramesOneToElevenNeverTwelve) {
    restBoxes(w());
    w().game.scattercount = 2;
    w().game.scatterpos[1] = 2;
    w().game.scatterpos[5] = 15;
    w().Timerscatters.start();
    for (int i = 0; i < 23; ++i) {
        nextTick();
        const int frame = i % 11 + 1;
        EXPECT_EQ(w().frames.scatterframe, frame);
        for (int cell : {2, 15}) {
            EXPECT_TRUE(box(cell)) << "tick " << i;
            EXPECT_TRUE(same(w().flasher[cell]->picture(), w().ImageList1.picture(frame))) << "tick " << i;
        }
    }
}

// A scatter is only drawn when its cell lies on the reel of its own slot; with no valid one, no
// box is shown.
TEST_F(Animations, AScatterPositionOutsideItsReelIsIgnored) {
    restBoxes(w());
    w().game.scatterpos[1] = 5; // cell 5 lies on reel 2
    w().Timerscatters.start();
    ticks(3);
    for (int c = 1; c <= 15; ++c)
        EXPECT_FALSE(box(c)) << c;
}

// The wild frame is i % 6 + 1, so the seventh tick checks the wrap from 6 back to 1.
TEST_F(Animations, WithoutScattersTheWildsTurnInTheirBoxesWithoutShowingThem) {
    restBoxes(w());
    w().game.scattercount = 1;
    w().game.wildpos[3] = 8;
    w().Timer4.start();
    for (int i = 0; i < 7; ++i) {
        nextTick();
        const int frame = i % 6 + 1;
        EXPECT_EQ(w().frames.wildframe2, frame);
        EXPECT_TRUE(same(w().flasher[8]->picture(), w().ImageList2.picture(frame))) << "tick " << i;
        EXPECT_FALSE(box(8));
    }
}

// With free spins set, the frame counter still moves (3 after three ticks), but the box keeps the
// empty cell.
TEST_F(Animations, WithoutScattersInASeriesTheWildBoxesAreLeftToTheMultiplier) {
    restBoxes(w());
    w().game.scattercount = 1;
    w().game.wildpos[3] = 8;
    w().series.freespins = 11;
    w().Timer4.start();
    ticks(3);
    EXPECT_EQ(w().frames.wildframe2, 3) << "the frame still moves";
    EXPECT_TRUE(same(w().flasher[8]->picture(), w().ImageList1.picture(windisplay::timing::emptycell)));
}

TEST_F(Animations, WithScattersTheWildsTurnAndAreShown) {
    restBoxes(w());
    w().game.scattercount = 2; // two wilds and no scatter
    w().game.wildpos[2] = 4;
    w().game.wildpos[4] = 11;
    w().series.freespins = 11; // not tested in this branch
    w().series.freespinsplayed = 1;
    w().Timer4.start();
    for (int i = 0; i < 6; ++i) {
        nextTick();
        for (int cell : {4, 11}) {
            EXPECT_TRUE(box(cell));
            EXPECT_TRUE(same(w().flasher[cell]->picture(), w().ImageList2.picture(i + 1))) << "tick " << i;
        }
    }
}

// Timer4 stays enabled while doing nothing, so this checks that it was not stopped.
TEST_F(Animations, WithScattersFromTheFirstFreeGameOnTimer4DoesNothing) {
    restBoxes(w());
    w().game.scattercount = 2;
    w().game.wildpos[3] = 8;
    w().series.freespinsplayed = 2;
    w().Timer4.start();
    ticks(4);
    EXPECT_EQ(w().frames.wildframe2, 0);
    EXPECT_FALSE(box(8));
    EXPECT_TRUE(w().Timer4.isEnabled());
}

TEST_F(Animations, TheMultiplierLabelSparklesOverTheTurningWild) {
    struct Case {
        i16 multiplier, last;
    };
    // The label cycles through the four frames up to `last`: for x2 (last 10) it shows 7, 8, 9,
    // 10, 7 and so on, while the wild cycles 1 to 6.
    for (const Case c : {Case{2, 10}, Case{3, 14}, Case{5, 18}, Case{10, 22}}) {
        restBoxes(w());
        w().frames = Frames{};
        w().frames.multframe = c.last; // as the multiplier draw leaves it
        w().series.multiplier = c.multiplier;
        w().game.thiswin = 60;
        w().game.wildpos[2] = 5;
        w().game.wildpos[4] = 12;
        w().timerwild.start();
        for (int i = 0; i < 12; ++i) {
            nextTick();
            const int wild = i % 6 + 1;
            const int label = c.last - 3 + i % 4;
            ASSERT_EQ(w().frames.wildframe, wild);
            ASSERT_EQ(w().frames.multframe, label) << "x" << c.multiplier << " tick " << i;
            ASSERT_EQ(w().frames.multlast, c.last);
            for (int cell : {5, 12}) {
                EXPECT_TRUE(box(cell));
                EXPECT_TRUE(same(w().flasher[cell]->picture(), w().ImageList2.overlay(wild, label)))
                    << "x" << c.multiplier << " tick " << i;
            }
        }
        w().timerwild.stop();
    }
}

// Every 5th pixel in each direction is sampled. The alpha is forced to opaque so that any white
// label pixel counts; those must show the wild, and at least one other must show the label itself.
TEST_F(Animations, TheCompositeShowsTheWildThroughTheLabelsWhite) {
    const QImage composite = w().ImageList2.overlay(1, 7).toImage();
    const QImage wild = w().ImageList2.picture(1).toImage();
    const QImage label = w().ImageList2.picture(7).toImage();
    int throughWhite = 0, label_ = 0;
    for (int y = 0; y < label.height(); y += 5)
        for (int x = 0; x < label.width(); x += 5) {
            if ((label.pixel(x, y) | 0xff000000u) == 0xffffffffu) {
                EXPECT_EQ(composite.pixel(x, y), wild.pixel(x, y));
                ++throughWhite;
            } else if (composite.pixel(x, y) == label.pixel(x, y)) {
                ++label_;
            }
        }
    EXPECT_GT(throughWhite, 0);
    EXPECT_GT(label_, 0);
}

// A multiplier of 1, or a win of 0, each keeps the box hidden, leaves wildframe at 0 and keeps
// multframe where the draw left it.
TEST_F(Animations, NothingIsShownWithMultiplierOneOrWithoutAWin) {
    struct Case {
        i16 multiplier;
        i32 thiswin;
    };
    for (const Case c : {Case{1, 60}, Case{5, 0}}) {
        restBoxes(w());
        w().frames = Frames{};
        w().frames.multframe = 18;
        w().series.multiplier = c.multiplier;
        w().game.thiswin = c.thiswin;
        w().game.wildpos[3] = 9;
        w().timerwild.start();
        ticks(5);
        EXPECT_FALSE(box(9));
        EXPECT_EQ(w().frames.wildframe, 0);
        EXPECT_EQ(w().frames.multframe, 18);
        EXPECT_TRUE(same(w().flasher[9]->picture(), w().ImageList1.picture(windisplay::timing::emptycell)));
        w().timerwild.stop();
    }
}

} // namespace
} // namespace tarvos
