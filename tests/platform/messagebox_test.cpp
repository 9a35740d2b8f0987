/*
 * Checks how message text is shown. A lone carriage return must become a line break, and markup
 * must appear as its characters in each kind of box. Each box is examined from a zero-delay timer
 * while the call that opened it waits for an answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/messagebox.h"
#include "platform/qt_messagebox.h"
#include "support/game_fixture.h"

using tarvos::platform::displayText;

namespace {

TEST(MessageText, OnlyALoneCarriageReturnBecomesALineBreak) {
    struct Case {
        const char *text;
        const char *shown;
    };
    // Only a \r that is not followed by \n changes. In "a\r\r\nb" the first \r becomes \n and the
    // \r\n pair stays.
    const Case cases[] = {
        {"", ""},     {"plain", "plain"}, {"a\rb", "a\nb"},     {"a\r\nb", "a\r\nb"},     {"a\nb", "a\nb"},
        {"\r", "\n"}, {"end\r", "end\n"}, {"a\r\rb", "a\n\nb"}, {"a\r\r\nb", "a\n\r\nb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.text), QString(c.shown)) << c.text;
}

// Each kind of box, open: what its text label shows, read while it waits for its answer.
TEST(MessageBoxes, ShowMarkupAsItsCharacters) {
    tarvos::support::ensureApplication();
    tarvos::platform::QtMessageBoxes boxes;
    const QString text = QStringLiteral("<b>x</b> & <img src=\"/nothing\">");
    const std::function<void()> kinds[] = {
        [&] { boxes.information(nullptr, QStringLiteral("t"), text); },
        [&] { boxes.plain(nullptr, QStringLiteral("t"), text); },
        [&] { boxes.yesNo(nullptr, QStringLiteral("t"), text); },
    };
    for (const auto &show : kinds) {
        bool seen = false;
        // show() blocks in the box's modal loop, so this timer fires while the box is open.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A failed assertion only leaves the lambda. seen then stays false, and the check
            // after show() reports it.
            ASSERT_NE(box, nullptr);
            // Qt gives the text label of a QMessageBox this object name.
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            seen = true;
            EXPECT_EQ(label->text(), text);
            // As markup the tags would vanish and leave a bold "x" and an empty picture.
            EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(text));
            // Answering closes the box, so show() returns and the next kind can run.
            box->done(QMessageBox::No);
        });
        show();
        EXPECT_TRUE(seen);
    }
}

} // namespace
