// The about box and the pay-table dialog: how the menu opens them, what they show, how every way of
// closing them gives the game window back, and the about box's link to the maker's site.
#include <functional>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "options/about.h"
#include "options/paytable.h"
#include "options/url.h"
#include "platform/twips.h"
#include "spin/handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

using platform::px;

// about() and pays() cast the window's pointers to the dialog types; each reads null while that
// dialog is not loaded, which the closing tests use to see it unloaded.
class Dialogs : public SpinGame {
protected:
    AboutTarvos *about() { return qobject_cast<AboutTarvos *>(w().abouttarvos.data()); }
    TarvosPays *pays() { return qobject_cast<TarvosPays *>(w().tarvospays.data()); }
};

TEST_F(Dialogs, AboutOpensAtTheTopLeftWithItsCaptionSizeAndControlsAndDisablesTheGame) {
    // With soundonoff -1 opening plays sound 126; the test below sets 0 and hears nothing.
    w().profile.soundonoff = -1;
    w().mnuaboutClick();

    ASSERT_NE(about(), nullptr);
    EXPECT_TRUE(about()->isVisible());
    // The box is not modal; the game is kept out by disabling its window, with the box itself left
    // enabled.
    EXPECT_FALSE(about()->isModal());
    EXPECT_FALSE(w().isEnabled());
    EXPECT_TRUE(about()->isEnabled());
    EXPECT_EQ(about()->windowTitle(), "About slots_tarvos");
    EXPECT_EQ(about()->pos(), QPoint(0, 0));
    // The design size is in twips, turned into pixels by px.
    EXPECT_EQ(about()->size(), QSize(px(5730), px(1815)));
    EXPECT_EQ(about()->picIcon->picture().size(), QSize(32, 32));
    EXPECT_TRUE(about()->lblTitle->isVisible());
    EXPECT_TRUE(about()->lblTitle->text().contains("Slots_Tarvos"));
    EXPECT_TRUE(about()->lblTitle->text().contains("v1.0"));
    EXPECT_EQ(about()->cmdOK->text(), "OK");
    EXPECT_TRUE(about()->cmdOK->isDefault());
    EXPECT_EQ(about()->Label2->text(), "See More Slots At :-");
    EXPECT_EQ(about()->cmdtolvik->caption(), "Tolvik-Slots");
    EXPECT_EQ(sounds(), std::vector<int>{126});
}

// The name, version and credits are read in full: no line runs past the label's edge or bottom.
TEST_F(Dialogs, TheAboutBoxTitleFitsItsLabel) {
    w().mnuaboutClick();
    ASSERT_NE(about(), nullptr);
    const QFontMetrics metrics(about()->lblTitle->font());
    const QStringList lines = about()->lblTitle->text().split('\n');
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        // Each line of the title must fit the label's width, and all lines together its height at
        // the font's line spacing.
        EXPECT_LE(metrics.horizontalAdvance(line), about()->lblTitle->width());
    }
    EXPECT_LE(lines.size() * metrics.lineSpacing(), about()->lblTitle->height());
}

TEST_F(Dialogs, AboutWithSoundOffPlaysNothing) {
    w().profile.soundonoff = 0;
    w().mnuaboutClick();
    EXPECT_TRUE(sounds().empty());
    EXPECT_NE(about(), nullptr);
}

struct CloseWay {
    const char *name;
    std::function<void(AboutTarvos &)> close;
};

TEST_F(Dialogs, EveryWayOfClosingTheAboutBoxEnablesTheGameAgain) {
    const CloseWay ways[] = {
        {"OK", [](AboutTarvos &a) { a.cmdOK->click(); }},
        {"Enter", [](AboutTarvos &a) { QTest::keyClick(&a, Qt::Key_Return); }},
        {"Esc", [](AboutTarvos &a) { QTest::keyClick(&a, Qt::Key_Escape); }},
        {"close box", [](AboutTarvos &a) { a.close(); }},
    };
    // Each pass opens a fresh box, since the previous one has been unloaded.
    for (const auto &way : ways) {
        w().mnuaboutClick();
        ASSERT_NE(about(), nullptr) << way.name;
        AboutTarvos *box = about();
        way.close(*box);
        EXPECT_TRUE(box->isHidden()) << way.name;
        EXPECT_TRUE(w().isEnabled()) << way.name;
        // Unloading is a deferred delete, so the window's pointer reads null only after posted
        // deletions run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(about(), nullptr) << way.name << ": the box is unloaded";
    }
}

TEST_F(Dialogs, AReopenedAboutBoxStartsFromItsDesignLayout) {
    w().mnuaboutClick();
    about()->lblTitle->hide();
    about()->move(200, 200);
    about()->cmdOK->click(); // unloading is still pending when the command runs again
    w().mnuaboutClick();
    EXPECT_TRUE(about()->isVisible());
    // The title hidden and the move made before closing are both undone: the box shows its design
    // layout at the top left.
    EXPECT_TRUE(about()->lblTitle->isVisible());
    EXPECT_EQ(about()->pos(), QPoint(0, 0));
    EXPECT_FALSE(w().isEnabled());
}

TEST_F(Dialogs, TheAboutBoxStaysAtItsDesignPlaceWhileTheGameWindowIsMaximised) {
    w().showMaximized();
    // Some platforms ignore maximising; the test then proves nothing and is skipped.
    if (!w().isMaximized()) GTEST_SKIP() << "this platform does not maximise windows";
    w().mnuaboutClick();
    // The box stands at its design place of 2340 by 1935 twips, not at the top left as in the
    // unmaximised case.
    EXPECT_EQ(about()->pos(), QPoint(px(2340), px(1935)));
}

TEST_F(Dialogs, TheSiteButtonOpensTheMakersSiteAndLeavesTheArrowPointer) {
    w().mnuaboutClick();
    about()->cmdtolvik->click();
    // Exactly one open request, for the site address, with no override cursor left and no error
    // box.
    ASSERT_EQ(fakes.shell.opened.size(), 1u);
    EXPECT_EQ(fakes.shell.opened[0], QString::fromLatin1(tolviksite));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_TRUE(about()->isVisible()); // the box stays open
}

TEST_F(Dialogs, ASiteThatCannotBeOpenedIsReportedOnceInAPlainBoxWithTheErrorNumber) {
    // Error 2 makes the open request fail at once.
    fakes.shell.error = 2;
    w().mnuaboutClick();
    // Checked while the report is up: no override cursor is set by then.
    fakes.messages.whileOpen = [](const auto &) { EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); };
    about()->cmdtolvik->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    const auto &box = fakes.messages.shown[0];
    EXPECT_FALSE(box.hasIcon);
    EXPECT_FALSE(box.isQuestion);
    EXPECT_EQ(box.title, "ExecuteLink");
    // The text is the address, a blank line made of CRLF pairs, then the error number.
    EXPECT_EQ(box.text, QStringLiteral("error Opening Link to ") + QString::fromLatin1(tolviksite) +
                            QStringLiteral("\r\n\r\n2"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Dialogs, AnOpenerThatEndsWithAnErrorIsReportedOnceWithItsExitStatusEvenAfterTheBoxHasClosed) {
    for (const bool boxStillOpen : {true, false}) {
        SCOPED_TRACE(boxStillOpen ? "about box open" : "about box closed");
        fakes.messages.shown.clear();
        w().mnuaboutClick();
        QPointer<AboutTarvos> box = about();
        box->cmdtolvik->click();
        // The desktop took the request: the arrow is back and nothing is reported yet.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(fakes.messages.shown.empty());
        if (!boxStillOpen) {
            box->cmdOK->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(box.isNull());
        }
        // The opener's end with status 4 is reported twice, yet only one report must appear.
        fakes.shell.failLater(4);
        fakes.shell.failLater(4);
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        const auto &report = fakes.messages.shown[0];
        EXPECT_EQ(report.title, "ExecuteLink");
        EXPECT_EQ(report.text, QStringLiteral("error Opening Link to ") + QString::fromLatin1(tolviksite) +
                                   QStringLiteral("\r\n\r\n4"));
        // The report belongs to the box while it is open and to no window once it has gone.
        EXPECT_EQ(report.parent, boxStillOpen ? static_cast<QWidget *>(box.data()) : nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Closes the box if it survived, so the next pass opens a fresh one.
        if (box) box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Dialogs, PaytableOpensAtTheTopLeftShowsTheScheduleAndHidesNotEnoughCredit) {
    w().profile.soundonoff = -1;
    // Shown first so the check below proves that opening the pay table hides it.
    w().pannomoney->show();
    w().mnuptbleClick();

    ASSERT_NE(pays(), nullptr);
    EXPECT_TRUE(pays()->isVisible());
    EXPECT_FALSE(w().isEnabled());
    EXPECT_TRUE(pays()->isEnabled());
    EXPECT_TRUE(w().pannomoney->isHidden());
    EXPECT_EQ(pays()->windowTitle(), "TARVOS  PAYTABLE");
    EXPECT_EQ(pays()->pos(), QPoint(0, 0));
    // The schedule picture is 600 by 453 pixels.
    EXPECT_EQ(pays()->schedule().size(), QSize(600, 453));
    EXPECT_EQ(pays()->btnunloadpays->caption(), "Close Paytable");
    EXPECT_EQ(sounds(), std::vector<int>{126});
}

TEST_F(Dialogs, BothWaysOfClosingThePaytableEnableTheGameAgain) {
    for (bool byButton : {true, false}) {
        w().mnuptbleClick();
        ASSERT_NE(pays(), nullptr);
        TarvosPays *dialog = pays();
        if (byButton)
            dialog->btnunloadpays->click();
        else
            dialog->close();
        // Either way hides the dialog and enables the game at once; the dialog itself is deleted
        // once posted deletions run.
        EXPECT_TRUE(dialog->isHidden()) << byButton;
        EXPECT_TRUE(w().isEnabled()) << byButton;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pays(), nullptr) << byButton;
    }
}

TEST_F(Dialogs, PaytableOpensWhileTheGamblePanelIsOpen) {
    w().pandouble->show();
    w().mnuptbleClick();
    ASSERT_NE(pays(), nullptr);
    EXPECT_TRUE(pays()->isVisible());
    EXPECT_FALSE(w().isEnabled());
    // The gamble panel is left open behind the pay table.
    EXPECT_FALSE(w().pandouble->isHidden());
}

TEST_F(Dialogs, OpenDialogsGoWithTheGameWindow) {
    w().mnuaboutClick();
    QPointer<QWidget> box = w().abouttarvos;
    // Destroying the game window takes the open about box with it, so the guarded pointer reads
    // null.
    window.reset();
    EXPECT_TRUE(box.isNull());
}

} // namespace
} // namespace tarvos::spin::testing
