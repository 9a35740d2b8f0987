#include <gtest/gtest.h>

#include "platform/messagebox.h"

using tarvos::platform::displayText;

namespace {

TEST(MessageText, OnlyALoneCarriageReturnBecomesALineBreak) {
    struct Case {
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"", ""},     {"plain", "plain"}, {"a\rb", "a\nb"},     {"a\r\nb", "a\r\nb"},     {"a\nb", "a\nb"},
        {"\r", "\n"}, {"end\r", "end\n"}, {"a\r\rb", "a\n\nb"}, {"a\r\r\nb", "a\n\r\nb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.text), QString(c.shown)) << c.text;
}

} // namespace
