// The display connection: the platforms the toolkit tries, read from its command line and environment
// (every case was checked against the toolkit itself, a bare application printing the platform it
// started, or aborting), and the X transport chosen for it.
#include <gtest/gtest.h>

#include "platform/display_connection.h"

using tarvos::platform::PlatformAttempt;
using tarvos::platform::PlatformEnvironment;
using tarvos::platform::toolkitPlatforms;

namespace {

struct Case {
    const char *what;
    std::vector<QByteArray> arguments;
    PlatformEnvironment environment;
    std::vector<PlatformAttempt> attempts;
};

PlatformEnvironment withDisplay(const char *display) {
    return {{}, {}, false, display};
}
PlatformEnvironment withPlatform(const char *platform, const char *display = "") {
    return {platform, {}, false, display};
}

const PlatformAttempt kOffscreen{"offscreen", {}};
PlatformAttempt x(const char *display) {
    return {"xcb", display};
}

TEST(ToolkitPlatforms, AreReadFromTheCommandLineAndTheEnvironmentAsTheToolkitReadsThem) {
    const Case cases[] = {
        {"nothing named: the X display of DISPLAY", {}, withDisplay(":0.5"), {x(":0.5")}},
        {"no DISPLAY either", {}, {}, {x("")}},
        {"-platform", {"-platform", "offscreen"}, {}, {kOffscreen}},
        {"two dashes", {"--platform", "offscreen"}, {}, {kOffscreen}},
        {"three dashes are no option", {"---platform", "offscreen"}, {}, {x("")}},
        {"nor is a value after '='", {"--platform=offscreen"}, {}, {x("")}},
        {"a name in capitals", {"-platform", "OFFSCREEN"}, {}, {kOffscreen}},
        {"the last -platform wins", {"-platform", "xcb", "-platform", "offscreen"}, {}, {kOffscreen}},
        {"-platform wins over QT_QPA_PLATFORM",
         {"-platform", "xcb"},
         withPlatform("offscreen", ":1"),
         {x(":1")}},
        {"-platform without a value", {"-platform"}, withPlatform("offscreen"), {kOffscreen}},
        {"-platform of nothing", {"-platform", ""}, withDisplay(":1"), {}},
        {"a value that looks like an option", {"-platform", "-display", ":7"}, {}, {{"-display", {}}}},
        {"QT_QPA_PLATFORM", {}, withPlatform("minimal"), {{"minimal", {}}}},
        {"a list, tried in turn", {}, withPlatform("xcb;offscreen"), {x(""), kOffscreen}},
        {"empty entries of a list", {}, withPlatform(";offscreen;"), {kOffscreen}},
        {"options of a platform", {"-platform", "XCB:localhost:7913"}, withDisplay(":0"), {x(":0")}},
        {"options with no name before them", {}, withPlatform(":xcb"), {x("")}},
        {"-title takes a value on X", {"-title", "-platform", "offscreen"}, {}, {x("")}},
        {"-title is no option elsewhere", {"-title", "-platform", "xcb"}, withPlatform("offscreen"), {x("")}},
        {"nor after a Wayland first",
         {"-title", "-platform", "offscreen"},
         {{}, "wayland", false, {}},
         {kOffscreen}},
        {"-qwindowtitle takes a value everywhere",
         {"-qwindowtitle", "-platform", "xcb"},
         withPlatform("offscreen"),
         {kOffscreen}},
        {"-platformpluginpath takes a value",
         {"--platformpluginpath", "-platform", "offscreen"},
         {},
         {x("")}},
        {"later options take no part", {"-plugin", "-platform", "offscreen"}, {}, {kOffscreen}},
        {"a Wayland session", {}, {{}, "wayland", false, ":0"}, {{"wayland", {}}, x(":0")}},
        {"a Wayland display, even empty", {}, {{}, {}, true, {}}, {{"wayland", {}}, x("")}},
        {"the session type is exact", {}, {{}, "Wayland", false, {}}, {x("")}},
        {"QT_QPA_PLATFORM wins over the session", {}, {"offscreen", "wayland", true, {}}, {kOffscreen}},
        {"-display", {"-display", ":7913"}, withDisplay(":0"), {x(":7913")}},
        {"--display", {"--display", ":7913"}, withDisplay(":0"), {x(":7913")}},
        {"--display=", {"--display=:0"}, withDisplay(":7913"), {x(":7913")}},
        {"-display of nothing", {"-display", ""}, withDisplay(":0"), {x(":0")}},
        {"-display without a value", {"-display"}, withDisplay(":0"), {x(":0")}},
        {"the last -display wins", {"-display", ":7913", "-display", ":0"}, {}, {x(":0")}},
        {"-name takes a value", {"-name", "-display", ":7913"}, withDisplay(":0"), {x(":0")}},
        {"-title takes the option", {"-title", "-display", ":0"}, withDisplay(":7913"), {x(":7913")}},
        {"-display is X's alone",
         {"-platform", "offscreen", "-display", ":7913"},
         withDisplay(":0"),
         {kOffscreen}},
        {"a second X attempt finds it taken",
         {"-display", ":7913"},
         withPlatform("xcb;xcb", ":0"),
         {x(":7913"), x(":0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto attempts = toolkitPlatforms(c.arguments, c.environment);
        ASSERT_EQ(attempts.size(), c.attempts.size());
        for (std::size_t i = 0; i < attempts.size(); ++i) {
            EXPECT_EQ(attempts[i].platform.toStdString(), c.attempts[i].platform.toStdString());
            EXPECT_EQ(attempts[i].display.toStdString(), c.attempts[i].display.toStdString());
        }
    }
}

// The X transport is chosen through the environment before the application exists, and taken back out
// afterwards, so the programs the game starts do not inherit it; a user's own choice is kept.
TEST(DisplayConnection, TheDisplayTransportStaysOutOfTheEnvironmentOfOtherPrograms) {
    const char *name = "QT_XCB_NO_MITSHM";
    qunsetenv(name);
    tarvos::platform::prepareDisplayConnection();
    EXPECT_EQ(qgetenv(name), "1");
    tarvos::platform::tuneDisplayConnection(); // no X connection here: only the environment changes
    EXPECT_FALSE(qEnvironmentVariableIsSet(name));

    qputenv(name, "0");
    tarvos::platform::prepareDisplayConnection();
    tarvos::platform::tuneDisplayConnection();
    EXPECT_EQ(qgetenv(name), "0");
    qunsetenv(name);
}

} // namespace
