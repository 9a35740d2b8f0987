#include <cmath>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>

#include "display_fixture.h"
#include "platform/twips.h"
#include "windisplay/core/linepath.h"
#include "windisplay/core/timing.h"
#include "window/layout.h"

namespace tarvos {
namespace {

using LineFlash = support::DisplayFixture;

// One character per tick: '1' shown, '0' hidden.
struct Trace {
    std::string segments, markers, boxes;
};

TEST_F(LineFlash, OneWinningLineBlinksOffOnOffOnOffThenOnOffOnOffOff) {
    won(4, 3); // line 4 passes cells 1, 5, 9, 11, 13; three symbols win
    startFlash();
    Trace trace;
    for (int i = 0; i < 15; ++i) {
        nextTick();
        trace.segments += segment(1) && segment(2) ? '1' : (!segment(1) && !segment(2) ? '0' : '?');
        trace.markers += marker(4) ? '1' : '0';
        trace.boxes += box(1) && box(5) && box(9) ? '1' : (!box(1) && !box(5) && !box(9) ? '0' : '?');
        EXPECT_FALSE(box(11) || box(13)) << "cells beyond the win stay untouched";
    }
    EXPECT_EQ(trace.segments, "01010"
                              "10100"
                              "10100");
    EXPECT_EQ(trace.markers, "10101"
                             "01011"
                             "01011");
    EXPECT_EQ(trace.boxes, "01010"
                           "10100"
                           "10100");
    EXPECT_TRUE(w().tmrlineflash.isEnabled());
}

TEST_F(LineFlash, TheLineIsDrawnWithItsOwnEndPointsAndFlashColourTenPixelsWide) {
    won(7, 5);
    startFlash();
    ticks(2); // the second tick of the first showing is "on"
    const auto &path = windisplay::linepath[7];
    for (int i = 1; i <= 4; ++i) {
        const platform::LineShape &shape = *w().Lineflash[i];
        const windisplay::Segment &s = path.segments[i - 1];
        EXPECT_TRUE(shape.isVisible()) << i;
        EXPECT_EQ((std::vector<int>{shape.x1(), shape.y1(), shape.x2(), shape.y2()}),
                  (std::vector<int>{s.x1, s.y1, s.x2, s.y2}))
            << i;
        EXPECT_EQ(shape.colour(), QColor(255, 0, 0)) << "line 7 flashes red";
        EXPECT_EQ(shape.width(), 10);
    }
    EXPECT_FALSE(segment(5) || segment(6));
}

TEST_F(LineFlash, SeveralWinningLinesAreShownInTurnAndWrapToTheLowest) {
    won(2, 3);
    won(7, 4);
    won(19, 2);
    startFlash();
    std::vector<int> lines;
    for (int i = 0; i < 20; ++i) {
        nextTick();
        lines.push_back(w().game.currentline);
        // Only the line on show has its marker hidden.
        for (int n : {2, 7, 19}) {
            if (n != w().game.currentline) {
                EXPECT_TRUE(marker(n)) << "tick " << i << " marker " << n;
            }
        }
    }
    const std::vector<int> expected{2, 2, 2, 2, 2, 7, 7, 7, 7, 7, 19, 19, 19, 19, 19, 2, 2, 2, 2, 2};
    EXPECT_EQ(lines, expected);
}

TEST_F(LineFlash, LineOneBlinksBothItsMarkersTogether) {
    won(1, 3);
    startFlash();
    for (int i = 0; i < 10; ++i) {
        nextTick();
        EXPECT_EQ(marker(1), marker(26)) << "tick " << i;
        EXPECT_EQ(marker(1), !segment(1)) << "tick " << i;
    }
}

TEST_F(LineFlash, ATwoSymbolWinBlinksOnlyItsTwoBoxes) {
    won(1, 2); // nines on reels 1 and 2 of the middle row: cells 2 and 5
    startFlash();
    ticks(2);
    EXPECT_TRUE(box(2) && box(5));
    EXPECT_FALSE(box(8) || box(11) || box(14));
    nextTick();
    EXPECT_FALSE(box(2) || box(5));
}

TEST_F(LineFlash, AWildBoxOnTheWinStaysShownThroughAndAfterTheShowing) {
    won(1, 4);
    w().game.wildpos[3] = 8; // the wild in the middle of reel 3
    startFlash();
    for (int i = 0; i < 5; ++i) {
        nextTick();
        EXPECT_TRUE(box(8)) << "tick " << i;
    }
    EXPECT_FALSE(box(2) || box(5) || box(11)) << "the showing ends off";
    EXPECT_TRUE(box(8));
}

TEST_F(LineFlash, ALosingGameStopsTheFlashAtItsFirstTickWithoutAWait) {
    startFlash();
    const auto due = clock().nextDueMs();
    nextTick();
    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    EXPECT_EQ(clock().nowMs(), due);
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(segment(i));
    for (int n = 1; n <= 26; ++n)
        EXPECT_TRUE(marker(n));
}

TEST_F(LineFlash, EveryTickHoldsTheWindowForItsPause) {
    won(3, 3);
    startFlash();
    nextTick();
    const auto first = clock().nowMs();
    nextTick();
    EXPECT_GE(clock().nowMs() - first, windisplay::timing::flashhold);
}

TEST_F(LineFlash, ALoweredLineCountShowsOnlyThePlayedLinesAndLeavesNoStrayLine) {
    won(3, 3);
    won(14, 3);
    startFlash();
    ticks(6); // line 3's first showing, then the "on" tick that starts line 14 (six segments)
    ASSERT_EQ(w().game.currentline, 14);
    ASSERT_TRUE(segment(6));
    ASSERT_FALSE(marker(14));

    w().stake.linesplayed = 10;
    nextTick(); // wraps to line 3, off
    EXPECT_EQ(w().game.currentline, 3);
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(segment(i)) << i;
    EXPECT_TRUE(marker(14)) << "the marker of the line left mid-showing is shown again";
    nextTick(); // line 3, on
    EXPECT_TRUE(segment(1));
    EXPECT_FALSE(segment(2));
    EXPECT_FALSE(marker(3));

    w().stake.linesplayed = 1; // no played line won
    nextTick();
    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    EXPECT_FALSE(segment(1)) << "a stop after an on tick leaves no line drawn";
    EXPECT_TRUE(marker(3));
}

TEST_F(LineFlash, ALineCountButtonsLoopRestartsTheBlinkOff) {
    won(5, 3);
    startFlash();
    ticks(2);
    ASSERT_TRUE(segment(1));
    w().lineindex = 16;
    nextTick();
    EXPECT_FALSE(segment(1));
    nextTick();
    EXPECT_TRUE(segment(1));
}

// Stopping the flash from outside (the gamble) after an "on" tick must leave nothing of the line on
// show: no segment drawn, no marker hidden; line 1 has two markers, line 14 all six segments.
TEST_F(LineFlash, ClearingAfterAnOnTickLeavesNoSegmentAndNoHiddenMarker) {
    for (const int line : {1, 14}) {
        SCOPED_TRACE(line);
        w().game.winline = {};
        won(line, 3);
        startFlash();
        ticks(2);
        ASSERT_TRUE(segment(1));
        ASSERT_FALSE(marker(line));
        w().tmrlineflash.stop();
        w().clearLineFlash();
        for (int i = 1; i <= 6; ++i)
            EXPECT_FALSE(segment(i)) << i;
        for (int n = 1; n <= 26; ++n)
            EXPECT_TRUE(marker(n)) << n;
    }
}

TEST_F(LineFlash, TheNextGameStartedMidShowingLeavesNoStraySegmentMarkerOrBox) {
    w().profile.bank = 1000;
    fakes.random.push({5, 1, 2, 1, 2, 1}); // line 4 wins three symbols with the wild on reel 2
    w().play[1]->click();
    ASSERT_GT(w().game.winline[4], 0);
    for (int i = 0; i < 40 && !segment(1); ++i)
        nextTick();
    ASSERT_TRUE(segment(1) && !marker(4) && box(1)) << "an on tick of line 4";

    fakes.random.push({5, 4, 2, 1, 2, 1}); // nothing wins
    w().play[1]->click();
    ASSERT_EQ(w().game.thiswin, 0);
    ticks(3);
    EXPECT_FALSE(w().tmrlineflash.isEnabled());
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(segment(i)) << i;
    for (int n = 1; n <= 26; ++n)
        EXPECT_TRUE(marker(n)) << n;
    for (int c = 1; c <= 15; ++c)
        EXPECT_FALSE(box(c)) << c;
}

// A bet the credits do not cover leaves the flash running but sets currentline to 0: the flash starts
// over at the lowest winning line, and the line it left mid-showing is put at rest.
TEST_F(LineFlash, ARefusedPressRestartsAtTheLowestWinningLineAndRestsTheLineLeft) {
    won(2, 3);
    won(7, 3);
    startFlash();
    ticks(6); // line 7's first tick is "on"
    ASSERT_EQ(w().game.currentline, 7);
    ASSERT_TRUE(segment(4));
    ASSERT_FALSE(marker(7));

    w().profile.bank = 0;
    w().play[1]->click();
    ASSERT_FALSE(w().pannomoney->isHidden()) << "the press was refused";
    ASSERT_TRUE(w().tmrlineflash.isEnabled());
    nextTick(); // the refusal's own pass of events may already have run one
    EXPECT_EQ(w().game.currentline, 2);
    EXPECT_TRUE(marker(7));
    for (int i = 2; i <= 6; ++i)
        EXPECT_FALSE(segment(i)) << "line 2 has one segment; " << i << " was line 7's";
}

// Two lines that have a segment with the same ends, drawn by the same line shape, each flash in their
// own colour, whichever of them was shown before: the colour the surface draws, under the reels too.
TEST_F(LineFlash, LinesThatShareASegmentEachFlashInTheirOwnColour) {
    struct Pair {
        int first, second, segment; // the segment from 1 both draw with the same ends
    };
    QWidget &surface = *w().surface;
    const auto drawnAt = [&](const QPoint &at) {
        // The surface alone, without the controls above it: the lines beneath the reels as drawn.
        QImage drawn(surface.size(), QImage::Format_RGB32);
        surface.render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return drawn.pixelColor(at);
    };
    for (const Pair &p : {Pair{8, 22, 1}, Pair{9, 23, 1}, Pair{15, 17, 1}, Pair{19, 20, 3}}) {
        SCOPED_TRACE(::testing::Message() << "lines " << p.first << " and " << p.second);
        const windisplay::Segment &s = windisplay::linepath[p.first].segments[p.segment - 1];
        const windisplay::Segment &t = windisplay::linepath[p.second].segments[p.segment - 1];
        ASSERT_EQ(std::vector<int>({s.x1, s.y1, s.x2, s.y2}), std::vector<int>({t.x1, t.y1, t.x2, t.y2}));
        ASSERT_NE(windisplay::linepath[p.first].flash, windisplay::linepath[p.second].flash);
        const QPoint middle(platform::px((s.x1 + s.x2) / 2), platform::px((s.y1 + s.y2) / 2));
        w().game.winline = {};
        won(p.first, 3);
        won(p.second, 3);
        startFlash();
        std::vector<int> shown;                 // the lines seen on, in turn
        for (int tick = 0; tick < 20; ++tick) { // the first line, the second, the first again, the second
            nextTick();
            if (!segment(p.segment)) continue;
            const int line = w().game.currentline;
            if (shown.empty() || shown.back() != line) shown.push_back(line);
            const windisplay::BgrColour c = windisplay::linepath[line].flash;
            EXPECT_EQ(drawnAt(middle),
                      QColor(windisplay::redof(c), windisplay::greenof(c), windisplay::blueof(c)))
                << "tick " << tick << ", line " << line;
        }
        EXPECT_EQ(shown, (std::vector<int>{p.first, p.second, p.first, p.second}));
        w().tmrlineflash.stop();
        w().clearLineFlash();
    }
}

// What the controls on the surface paint, in the surface's pixels, while recording.
class SurfacePaints : public QObject {
public:
    explicit SurfacePaints(QWidget &surface) : surface_(surface) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SurfacePaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool recording = false;
    QRegion painted;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!recording || event->type() != QEvent::Paint || !widget) return false;
        if (widget != &surface_ && !surface_.isAncestorOf(widget)) return false;
        painted +=
            static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(&surface_, QPoint(0, 0)));
        return false;
    }

private:
    QWidget &surface_;
};

long areaOf(const QRegion &region) {
    long area = 0;
    for (const QRect &r : region)
        area += long(r.width()) * r.height();
    return area;
}

// Every tick of every line's flash repaints each pixel by which it changes the window, and not the
// bounding box of the line, its marker and its cells: only a strip along each segment, the marker and
// the cells that blink.
TEST_F(LineFlash, EveryTickRepaintsAllItChangesAndLittleMoreThanTheLineItsMarkerAndItsCells) {
    QWidget &surface = *w().surface;
    SurfacePaints paints(surface);
    const auto drawn = [&] { return surface.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    constexpr long kCell = 125 * 125;
    const long kMarker = long(platform::px(layout::kMarkerWidth)) * platform::px(layout::kMarkerHeight);
    for (int line = 1; line <= windisplay::paylines; ++line) {
        SCOPED_TRACE(line);
        w().game.winline = {};
        won(line, 3);
        startFlash();
        QCoreApplication::processEvents();
        // A strip of the pen's width and the antialiasing on either side along each segment, with room for
        // the steps of the boxes that cover a slanted one.
        const windisplay::LinePath &path = windisplay::linepath[line];
        double strips = 0;
        for (int i = 0; i < path.count; ++i) {
            const windisplay::Segment &g = path.segments[i];
            const double length = std::hypot(g.x2 - g.x1, g.y2 - g.y1) / 15.0;
            strips += (length + 14) * 14;
        }
        const long budget = 3 * kCell + 2 * kMarker + std::lround(2.5 * strips);
        for (int tick = 0; tick < 10; ++tick) {
            const QImage before = drawn();
            paints.painted = {};
            paints.recording = true;
            nextTick();
            QCoreApplication::processEvents();
            paints.recording = false;
            const QImage after = drawn();
            long missed = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y) && !paints.painted.contains(QPoint(x, y)))
                        ++missed;
            EXPECT_EQ(missed, 0) << "tick " << tick << ": pixels changed but not repainted";
            EXPECT_LE(areaOf(paints.painted), budget)
                << "tick " << tick << ": repainted " << areaOf(paints.painted) << " px within a box of "
                << paints.painted.boundingRect().width() << " x " << paints.painted.boundingRect().height();
        }
        w().tmrlineflash.stop();
        w().clearLineFlash();
    }
}

} // namespace
} // namespace tarvos
