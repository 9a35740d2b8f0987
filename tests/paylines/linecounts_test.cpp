// The lines of each line-count button and the marker picture scheme.
#include <gtest/gtest.h>

#include "paylines/core/linecounts.h"

namespace tarvos::paylines {
namespace {

TEST(LineCounts, EachButtonPlaysItsLinesAndNoOtherNumberIsAButton) {
    // Indexes 0 and 6 are no button and expect no lines, like -1 below; indexes 1 to 5 give 1, 5,
    // 10, 15 and 25 lines.
    const int expected[] = {0, 1, 5, 10, 15, 25, 0};
    for (int index = 0; index <= 6; ++index)
        EXPECT_EQ(linesofbutton(index), expected[index]) << index;
    EXPECT_EQ(linesofbutton(-1), 0);
}

TEST(MarkerPictures, PlayedLinesAreLitTheOthersGreyAndMarker26AlwaysShowsLineOneLit) {
    struct Case {
        int lines, marker, picture;
    };
    // A marker beyond the lines played shows its picture plus 25, so with 1 line marker 2 gives
    // 27; marker 26 gives picture 1 with 1 or with 25 lines.
    const Case cases[] = {
        {1, 1, 1},    {1, 2, 27},   {1, 25, 50},  {1, 26, 1},   {5, 5, 5},   {5, 6, 31},   {10, 10, 10},
        {10, 11, 36}, {15, 15, 15}, {15, 16, 41}, {25, 25, 25}, {25, 26, 1}, {25, 20, 20},
    };
    for (const Case &c : cases)
        EXPECT_EQ(markerpicture(c.marker, c.lines), c.picture) << c.lines << " lines, marker " << c.marker;
}

} // namespace
} // namespace tarvos::paylines
