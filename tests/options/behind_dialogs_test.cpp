// The game window behind its dialogs and message boxes: no key, menu shortcut or click of the window
// acts while one of them is open, and each way in still works once it has closed.
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "options/options_dialog.h"
#include "platform/qt_messagebox.h"
#include "spin/handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

// The keys of the window: the space bar, a letter, and the access keys of the menu commands.
struct Key {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Key kKeys[] = {
    {"space", Qt::Key_Space, Qt::NoModifier},    {"letter", Qt::Key_X, Qt::NoModifier},
    {"Alt+A about", Qt::Key_A, Qt::AltModifier}, {"Alt+P Paytable", Qt::Key_P, Qt::AltModifier},
    {"Alt+H Help", Qt::Key_H, Qt::AltModifier},  {"Alt+E exit", Qt::Key_E, Qt::AltModifier},
};

struct Dialog {
    const char *name;
    std::function<void(Tarvos &)> open;
    std::function<void(Tarvos &)> close;
};
const Dialog kDialogs[] = {
    {"about box", [](Tarvos &w) { w.mnuaboutClick(); }, [](Tarvos &w) { w.abouttarvos->close(); }},
    {"pay table", [](Tarvos &w) { w.mnuptbleClick(); }, [](Tarvos &w) { w.tarvospays->close(); }},
    {"options dialog", [](Tarvos &w) { w.mnuplayerClick(); }, [](Tarvos &w) { w.frmtarvosoptions->close(); }},
};

class BehindDialogs : public SpinGame {
protected:
    void SetUp() override {
        SpinGame::SetUp();
        activate();
        w().play[1]->setFocus();
    }
    // A key typed while the game window has the keyboard, delivered as the window system delivers it:
    // to the window's shortcuts first, then, unless a modal box blocks the window, to its focused control.
    void typeOnTheWindow(const Key &key) { QTest::keyClick(w().windowHandle(), key.key, key.modifiers); }
    int openWindows() {
        int count = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &w()) ++count;
        return count;
    }
    // What the window and the player's values show of anything a key could have done.
    struct Seen {
        i32 games, bank, wager;
        bool noCredit;
        int windows, boxes, ends;
        bool operator==(const Seen &) const = default;
    };
    Seen seen() {
        return {w().profile.games,           w().profile.bank, w().profile.wager,
                w().pannomoney->isVisible(), openWindows(),    int(fakes.messages.shown.size()),
                fakes.lifetime.ends};
    }
};

TEST_F(BehindDialogs, EachKeyAndMenuShortcutActsOnTheIdleWindow) {
    // Without this the tests below would prove nothing: on the idle window these keys do act.
    stops(kLose);
    typeOnTheWindow(kKeys[0]);
    EXPECT_EQ(w().profile.games, 1);
    w().play[1]->setFocus();
    typeOnTheWindow(kKeys[3]);
    EXPECT_FALSE(w().tarvospays.isNull()) << "Alt+P did not open the pay table";
}

TEST_F(BehindDialogs, NoKeyOrShortcutActsWhileADialogIsOpen) {
    for (const bool covered : {true, false}) {
        // Not covered: a key would answer "Not enough credit !" behind the dialog.
        w().profile.bank = covered ? 10000 : 24;
        for (const Dialog &dialog : kDialogs) {
            for (const Key &key : kKeys) {
                SCOPED_TRACE(std::string(dialog.name) + ", " + key.name +
                             (covered ? "" : ", stake not covered"));
                w().pannomoney->hide();
                dialog.open(w());
                ASSERT_FALSE(w().isEnabled());
                stops(kLose);
                fakes.sound.clear();
                const Seen before = seen();
                try {
                    typeOnTheWindow(key);
                } catch (const support::ProgramEnded &) {
                    ADD_FAILURE() << "the program ended";
                }
                EXPECT_EQ(seen(), before);
                EXPECT_TRUE(sounds().empty());
                EXPECT_FALSE(w().isEnabled());
                fakes.random.queue.clear();
                dialog.close(w());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(w().isEnabled());
                w().play[1]->setFocus();
            }
        }
    }
}

TEST_F(BehindDialogs, NoKeyOrShortcutActsWhileAMessageBoxIsOpen) {
    // The game's own boxes, as the player meets them: modal, with the window still enabled behind.
    platform::QtMessageBoxes boxes;
    for (const Key &key : kKeys) {
        SCOPED_TRACE(key.name);
        stops(kLose);
        Seen before{}, during{};
        QTimer::singleShot(0, [&] {
            before = seen();
            typeOnTheWindow(key);
            during = seen();
            if (QWidget *box = QApplication::activeModalWidget()) box->close();
        });
        try {
            boxes.information(&w(), QStringLiteral("Tolvik-Slots"), QStringLiteral("a box"));
        } catch (const support::ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(during, before);
        fakes.random.queue.clear();
        w().play[1]->setFocus();
    }
}

TEST_F(BehindDialogs, AClickOnTheWindowOrItsMenuDoesNothingWhileADialogIsOpen) {
    for (const Dialog &dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        dialog.open(w());
        stops(kLose);
        const Seen before = seen();
        QTest::mouseClick(w().play[1], Qt::LeftButton);
        QTest::mouseClick(w().COINSIN, Qt::LeftButton);
        QMenuBar *bar = w().menuBar();
        for (QAction *command : {w().mnuabout, w().mnuptble, w().mnuhelp})
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(command).center());
        EXPECT_EQ(seen(), before);
        fakes.random.queue.clear();
        dialog.close(w());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace tarvos::spin::testing
