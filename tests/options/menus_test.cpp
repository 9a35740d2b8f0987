// The menu commands about, Paytable and Help: their refusals in a free-spin series and inside a running
// game, and the help text.
#include <gtest/gtest.h>

#include "spin/handlers_fixture.h"

namespace tarvos::spin::testing {
namespace {

class Menus : public SpinGame {
protected:
    // True when the command opened nothing: no dialog, no sound, the game window enabled.
    bool didNothing() {
        // Testing both dialog pointers in one call lets a single check cover the about and the
        // paytable commands together.
        return w().abouttarvos.isNull() && w().tarvospays.isNull() && sounds().empty() && w().isEnabled();
    }
};

TEST_F(Menus, AboutAndPaytableDoNothingInAFreeSpinSeries) {
    // Sound is set on (-1, the value the On button writes), so a refused command that still played
    // a sound would show up in sounds().
    w().profile.soundonoff = -1;
    w().series.freespinmode = -1;
    // The no-money panel is shown first so the test can confirm that the refusal leaves it
    // showing.
    w().pannomoney->show();
    w().mnuaboutClick();
    w().mnuptbleClick();
    EXPECT_TRUE(didNothing());
    EXPECT_FALSE(w().pannomoney->isHidden());
}

TEST_F(Menus, AboutAndPaytableDoNothingWhileAGameRuns) {
    w().profile.soundonoff = -1;
    stops(kLose);
    bool nothing = false;
    at(100, [&] {
        // The spin's own sounds are cleared here so that didNothing() sees only what the two menu
        // commands might add.
        fakes.sound.clear();
        w().mnuaboutClick();
        w().mnuptbleClick();
        nothing = didNothing();
    });
    w().play[1]->press();
    EXPECT_TRUE(nothing);
    // A count of one shows that the game still ran to its end despite the menu clicks made during
    // it.
    EXPECT_EQ(w().profile.games, 1);
}

QString expectedHelp() {
    const char *lines[] = {
        "***** INSTRUCTIONS ON HOW TO INSERT YOUR OWN PICTURES *****",
        "There will be NO OTHER HELP associated with this process",
        "1:-Use Microsofts 'PAINT' program or other graphics program of your choice.",
        "2:-Select your 6 pictures which can be of any subject you choose.",
        "3:-Size them all to 125 X 125 pixels and save them as the following, ",
        " tarvo1.jpg, tarvo2.jpg, tarvo3.jpg, tarvo4.jpg, tarvo5.jpg, and tarvo6.jpg",
        "4:-Remember all lowercase and insert into the same folder that the game",
        " resides in , usually C:\\program files\\slots_tarvos.exe",
        "5:-If you want there is a file called back.jpg, use this if you want to ",
        " copy your pictures transparently and have the same background as that of the reels.",
    };
    QString text;
    for (const char *line : lines)
        text += QString::fromLatin1(line) + QChar(13);
    return text;
}

TEST_F(Menus, HelpShowsTheTenLinesEachEndedByALoneCarriageReturn) {
    w().profile.soundonoff = -1;
    w().mnuhelpClick();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    const auto &box = fakes.messages.shown[0];
    EXPECT_FALSE(box.isQuestion);
    EXPECT_EQ(box.title, "Tolvik-Slots");
    EXPECT_EQ(box.text, expectedHelp());
    EXPECT_FALSE(box.text.contains(QChar(10)));
    EXPECT_EQ(box.parent, window.get());
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(w().isEnabled());
}

TEST_F(Menus, HelpWorksInAFreeSpinSeriesAndUnderAutoplay) {
    w().series.freespinmode = -1;
    w().mnuhelpClick();
    // The second call has no free-spin series but autoplay on, so two shown boxes prove neither
    // state blocks Help.
    w().series.freespinmode = 0;
    w().autoplay.autoplaymode = 10;
    w().mnuhelpClick();
    EXPECT_EQ(fakes.messages.shown.size(), 2u);
}

} // namespace
} // namespace tarvos::spin::testing
