// The game window ready for scripted games, with helpers to read the markers and the line segments
// and to move the pointer over a marker as the player does.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "spin/handlers_fixture.h"
#include "windisplay/core/linepath.h"

namespace tarvos::paylines::testing {

class PaylinesGame : public spin::testing::SpinGame {
protected:
    // Moves the pointer over marker k; a disabled marker never sees it.
    void point(int k) {
        const QPointF at = w().lin[k]->geometry().center();
        QMouseEvent move(QEvent::MouseMove, at, w().surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w().surface, &move);
    }
    // True when marker k shows picture p of linepics.
    bool showsPicture(int k, int p) {
        return w().lin[k]->picture().toImage() == w().linepics.picture(p).toImage();
    }
    bool segment(int i) { return w().Lineflash[i]->isVisible(); }
    int segmentsShown() {
        int n = 0;
        for (int i = 1; i <= 6; ++i)
            n += segment(i) ? 1 : 0;
        return n;
    }
    // True when the segments show exactly `line` (its end points, in colour, the rest hidden).
    void expectLineDrawn(int line, windisplay::BgrColour colour) {
        const windisplay::LinePath &path = windisplay::linepath[static_cast<std::size_t>(line)];
        const QColor qc(windisplay::redof(colour), windisplay::greenof(colour), windisplay::blueof(colour));
        for (int i = 1; i <= 6; ++i) {
            const platform::LineShape &s = *w().Lineflash[i];
            if (i > path.count) {
                EXPECT_FALSE(s.isVisible()) << "line " << line << " segment " << i;
                continue;
            }
            const windisplay::Segment &e = path.segments[static_cast<std::size_t>(i - 1)];
            EXPECT_TRUE(s.isVisible()) << "line " << line << " segment " << i;
            EXPECT_EQ(s.colour(), qc) << "line " << line << " segment " << i;
            EXPECT_EQ((std::array<int, 4>{s.x1(), s.y1(), s.x2(), s.y2()}),
                      (std::array<int, 4>{e.x1, e.y1, e.x2, e.y2}))
                << "line " << line << " segment " << i;
        }
    }
    void nextTick() {
        const auto due = fakes.clock.nextDueMs();
        ASSERT_GE(due, 0) << "no timer runs";
        fakes.clock.advance(due - fakes.clock.nowMs());
    }
};

} // namespace tarvos::paylines::testing
