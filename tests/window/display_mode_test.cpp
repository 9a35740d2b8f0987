/*
 * Checks the display-mode helpers against a fake that records each request. Sizes are rounded half
 * to even, and values beyond the `int` range are clamped to its limits. Each set records the
 * rounded size, each restore records a desktop-mode request, and a restore is sent even when no
 * mode was ever set.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "window/display_mode.h"

namespace tarvos {
namespace {

using support::FakeDisplayModes;

// Exact halves go to the even neighbour, so 800.5 gives 800 and 801.5 gives 802; any other
// fraction rounds to the nearest value.
TEST(DisplayMode, SizesAreRoundedHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    for (const Case c :
         {Case{800.5f, 800}, Case{801.5f, 802}, Case{600.5f, 600}, Case{599.5f, 600}, Case{800.4f, 800},
          Case{800.6f, 801}, Case{800.0f, 800}, Case{0.5f, 0}, Case{-1.5f, -2}})
        EXPECT_EQ(modtarvos::roundHalfEven(c.in), c.out) << c.in;
}

TEST(DisplayMode, SetAsksForTheRoundedSizeAndRestoreAsksForTheDesktopMode) {
    FakeDisplayModes display;
    modtarvos::setdisplaymode(display, 800.5f, 600.5f);
    modtarvos::setdisplaymode(display, 801.5f, 600.0f);
    modtarvos::restoredisplaymode(display);
    // Each request is (restore flag, width, height); a restore carries 0 × 0.
    const std::vector<FakeDisplayModes::Request> expected{{false, 800, 600}, {false, 802, 600}, {true, 0, 0}};
    EXPECT_EQ(display.requests, expected);
}

TEST(DisplayMode, RestoreIsAskedAlsoWhenTheModeWasNeverSwitched) {
    FakeDisplayModes display;
    modtarvos::restoredisplaymode(display);
    modtarvos::restoredisplaymode(display);
    EXPECT_EQ(display.requests.size(), 2u);
}

// 1e20 lies beyond the `int` range and is clamped to its maximum and minimum.
TEST(DisplayMode, SizesBeyondAnyDisplayDoNotOverflow) {
    EXPECT_EQ(modtarvos::roundHalfEven(1e20f), 2147483647);
    EXPECT_EQ(modtarvos::roundHalfEven(-1e20f), -2147483647 - 1);
}

} // namespace
} // namespace tarvos
