/*
 * Checks the linepath table: one LinePath per payline, read from index 1. Each holds its segment
 * count, the end points of each segment, and a flash and a view colour packed with blue in the
 * high byte, as redof, greenof and blueof unpack them. pathofmarker maps a marker number to a
 * path.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "windisplay/core/linepath.h"

namespace tarvos::windisplay {
namespace {

TEST(LinePath, EachLineHasItsSegmentCount) {
    // counts[0] only pads the vector, so that counts[line] lines up with linepath[line].
    const std::vector<int> counts{0, 1, 1, 1, 2, 2, 4, 4, 5, 5, 4, 4, 5,
                                  5, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 2, 2};
    for (int line = 1; line <= paylines; ++line)
        EXPECT_EQ(linepath[line].count, counts[line]) << "line " << line;
}

TEST(LinePath, OnlyLineSevenIsDrawnInAnotherColourInTheView) {
    for (int line = 1; line <= paylines; ++line) {
        if (line == 7) continue;
        EXPECT_EQ(linepath[line].flash, linepath[line].view) << "line " << line;
    }
    EXPECT_EQ(linepath[7].flash, 0x0000FFu); // red: blue in the high byte
    EXPECT_EQ(redof(linepath[7].flash), 255);
    EXPECT_EQ(blueof(linepath[7].flash), 0);
    EXPECT_EQ(linepath[7].view, 0x000000u);
    // In this packing 0xFFFF00 has blue and green at 255 and red at 0.
    EXPECT_EQ(linepath[1].flash, 0xFFFF00u); // cyan
    EXPECT_EQ(blueof(linepath[1].flash), 255);
    EXPECT_EQ(greenof(linepath[1].flash), 255);
    EXPECT_EQ(redof(linepath[1].flash), 0);
    // begin() + 1 skips entry 0, so only payline entries are counted.
    const auto purple = std::count_if(linepath.begin() + 1, linepath.end(),
                                      [](const LinePath &p) { return p.flash == 0xC000C0u; });
    EXPECT_EQ(purple, 7);
}

TEST(LinePath, SegmentsKeepTheirEndPointsExactlyAsDrawn) {
    struct Case {
        int line, segment; // segment from 1
        Segment ends;
    };
    // Each case is a segment whose ends break the plain pattern: drawn right to left, ending apart
    // from the next segment's start, or ending off the height it starts at.
    const std::vector<Case> cases{
        {1, 1, {870, 3825, 11160, 3825}},    {4, 1, {6000, 5750, 870, 870}},      // right to left
        {5, 1, {6000, 1920, 870, 6690}},     {16, 2, {4000, 3825, 2000, 5750}},   // right to left
        {14, 6, {11160, 1420, 10100, 1420}}, {23, 2, {2000, 4600, 4000, 5755}},   // ends apart from the
        {23, 3, {4000, 5750, 8000, 1890}},   {24, 1, {870, 1920, 6000, 1920}},    // next segment's start
        {24, 2, {6000, 1890, 11160, 6500}},  {6, 1, {720, 1450, 4000, 1450}},     // line 6 from X 720
        {15, 6, {10100, 3825, 11160, 2520}}, {17, 6, {10100, 3825, 11160, 5070}}, // ends off the start height
        {25, 2, {6000, 5750, 11160, 1100}},  {7, 4, {8000, 6200, 11160, 6200}},
    };
    for (const Case &c : cases) {
        const Segment &s = linepath[c.line].segments[c.segment - 1];
        EXPECT_EQ(s.x1, c.ends.x1) << c.line << "/" << c.segment;
        EXPECT_EQ(s.y1, c.ends.y1) << c.line << "/" << c.segment;
        EXPECT_EQ(s.x2, c.ends.x2) << c.line << "/" << c.segment;
        EXPECT_EQ(s.y2, c.ends.y2) << c.line << "/" << c.segment;
    }
}

TEST(LinePath, EveryLineSpansTheWindowBetweenTheMarkerColumns) {
    for (int line = 1; line <= paylines; ++line) {
        // left starts far above any coordinate, so the first end point sets it.
        int left = 1 << 30, right = 0;
        for (int i = 0; i < linepath[line].count; ++i) {
            const Segment &s = linepath[line].segments[i];
            left = std::min({left, s.x1, s.x2});
            right = std::max({right, s.x1, s.x2});
        }
        EXPECT_EQ(left, line == 6 ? 720 : 870) << "line " << line;
        EXPECT_EQ(right, 11160) << "line " << line;
    }
}

TEST(LinePath, MarkerTwentySixDrawsLineOne) {
    EXPECT_EQ(pathofmarker(26), &linepath[1]);
    EXPECT_EQ(pathofmarker(1), &linepath[1]);
    EXPECT_EQ(pathofmarker(25), &linepath[25]);
    EXPECT_EQ(pathofmarker(0), nullptr);
    EXPECT_EQ(pathofmarker(27), nullptr);
}

} // namespace
} // namespace tarvos::windisplay
