#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/qt_screen.h"

namespace {

// A desktop set to 120 dots per inch, as a large-fonts setting makes it. Qt reads the setting when
// the application is made, so it is put in place before.
const bool kDesktopAt120 = qputenv("QT_FONT_DPI", "120");

TEST(QtScreenDensity, ADesktopAboveNinetySixIsMeasuredAsSetThoughQtScalesTheWindows) {
    ASSERT_TRUE(kDesktopAt120);
    int argc = 1;
    char name[] = "screen-test";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    EXPECT_EQ(tarvos::platform::QtScreen().logicalDpiX(), 120);
}

} // namespace
