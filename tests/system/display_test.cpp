/*
 * Tests switching an X server's screen mode through XrandrDisplayModes on the server named by
 * TARVOS_TEST_XORG_DISPLAY. Each result is checked as a separate X client sees it, through
 * xdpyinfo. The fixture opens the modes and records the desktop size before any test runs.
 * Teardown restores the desktop mode, so a failed test still leaves the server as it found it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/x11/xrandr_display.h"
#include "system_env.h"

using tarvos::platform::XrandrDisplayModes;
using tarvos::systemtest::env;
using tarvos::systemtest::runTool;

namespace {

// The screen as another X client sees it: "dimensions:    800x600 pixels (211x158 millimeters)".
QString dimensionsSeenBy(const QString &display) {
    const QString info = runTool("xdpyinfo", {"-display", display});
    const auto match = QRegularExpression(R"(dimensions:\s+(\d+x\d+) pixels)").match(info);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Dots per inch as xdpyinfo reports them, such as "96x96"; empty when that line is missing.
QString resolutionSeenBy(const QString &display) {
    const QString info = runTool("xdpyinfo", {"-display", display});
    const auto match = QRegularExpression(R"(resolution:\s+(\d+x\d+) dots per inch)").match(info);
    return match.hasMatch() ? match.captured(1) : QString();
}

struct XrandrDisplay : ::testing::Test {
    void SetUp() override {
        display = env("TARVOS_TEST_XORG_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "TARVOS_TEST_XORG_DISPLAY names no X server with switchable modes";
        modes = XrandrDisplayModes::open(display);
        ASSERT_TRUE(modes) << "no XRandR output on " << display.toStdString();
        // Read before any switch, so it is the size every restore is compared against.
        desktop = dimensionsSeenBy(display);
        ASSERT_FALSE(desktop.isEmpty());
    }
    void TearDown() override {
        if (modes) modes->restoreDesktopMode();
    }

    QString display, desktop;
    std::unique_ptr<XrandrDisplayModes> modes;
};

TEST_F(XrandrDisplay, SwitchesTo800By600AndBackToTheDesktopMode) {
    // If the server already ran at 800x600, the switch could not be told apart from no switch at
    // all.
    ASSERT_NE(desktop, "800x600") << "the server must start in another mode";
    const QString dpi = resolutionSeenBy(display);
    modes->change(800, 600);
    EXPECT_EQ(dimensionsSeenBy(display), "800x600");
    EXPECT_EQ(modes->screenSize(), QSize(800, 600));
    EXPECT_EQ(resolutionSeenBy(display), dpi) << "the dots per inch follow the switch";
    modes->restoreDesktopMode();
    EXPECT_EQ(dimensionsSeenBy(display), desktop);
}

TEST_F(XrandrDisplay, ASizeTheOutputDoesNotOfferChangesNothing) {
    // 801x600 is a size the test takes as not offered, and 0x0 is no mode at all; either call must
    // leave the screen at the desktop size.
    modes->change(801, 600);
    EXPECT_EQ(dimensionsSeenBy(display), desktop);
    modes->change(0, 0);
    EXPECT_EQ(dimensionsSeenBy(display), desktop);
}

TEST_F(XrandrDisplay, RestoringWithoutASwitchAndSwitchingTwiceAreHarmless) {
    modes->restoreDesktopMode();
    EXPECT_EQ(dimensionsSeenBy(display), desktop);
    modes->change(800, 600);
    modes->change(800, 600);
    EXPECT_EQ(dimensionsSeenBy(display), "800x600");
    modes->restoreDesktopMode();
    modes->restoreDesktopMode();
    EXPECT_EQ(dimensionsSeenBy(display), desktop);
}

TEST(XrandrDisplayOpen, GivesNothingWithoutAnXServer) {
    EXPECT_FALSE(XrandrDisplayModes::open(":4711"));
}

} // namespace
