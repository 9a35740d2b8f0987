/*
 * Checks the shared test fakes themselves: a settings store that refuses chosen keys, a scripted
 * random source that reports an empty queue or an out-of-range value, message boxes answered from
 * a queue, a program end that throws, and display modes that accept only offered sizes.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/fakes.h"

using namespace tarvos::support;

namespace {

// The refused write to bank leaves its seeded value and is not recorded, so writes holds only the
// games write, while keys lists both.
TEST(FakeSettings, RefusedKeysKeepTheirValueWhileTheOthersAreWritten) {
    MemorySettingsStore store;
    store.seed("tarvos", "player1", "bank", "50");
    store.refuseKey("bank");
    store.setValue("tarvos", "player1", "games", "3");
    store.setValue("tarvos", "player1", "bank", "999");
    EXPECT_EQ(store.value("tarvos", "player1", "bank"), "50");
    EXPECT_EQ(store.keys("tarvos", "player1"), (QStringList{"bank", "games"}));
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0], (MemorySettingsStore::Write{"tarvos", "player1", "games", "3"}));
}

// EXPECT_NONFATAL_FAILURE passes only if the block reports a non-fatal failure containing the
// given text; the second case queues 23, which draw(22) finds outside its range.
TEST(FakeRandom, ADrawWithNothingQueuedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRandom random;
            random.draw(22);
        },
        "nothing queued");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRandom random{23};
            random.draw(22);
        },
        "outside 1..22");
}

TEST(FakeMessageBoxes, AnswersQuestionsInOrderAndLetsATestActWhileABoxIsOpen) {
    FakeMessageBoxes boxes;
    boxes.answers = {true, false};
    int seenWhileOpen = 0;
    // Questions add 10 and information boxes 1, so one information box and two questions give 21.
    boxes.whileOpen = [&](const FakeMessageBoxes::Shown &box) { seenWhileOpen += box.isQuestion ? 10 : 1; };
    boxes.information(nullptr, "t", "i");
    EXPECT_TRUE(boxes.yesNo(nullptr, "t", "q1"));
    EXPECT_FALSE(boxes.yesNo(nullptr, "t", "q2"));
    EXPECT_EQ(seenWhileOpen, 21);
    EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST(FakeLifetime, EndingTheProgramThrowsSoNothingAfterItRuns) {
    // endProgram throws ProgramEnded, so the assignment after it never runs, and the end is still
    // counted once.
    FakeServices fakes;
    auto services = fakes.services();
    bool after = false;
    EXPECT_THROW(
        {
            services.lifetime.endProgram();
            after = true;
        },
        ProgramEnded);
    EXPECT_FALSE(after);
    EXPECT_EQ(fakes.lifetime.ends, 1);
}

TEST(FakeDisplayModes, OnlyOfferedSizesChangeTheCurrentMode) {
    FakeDisplayModes display;
    // 800x600 is offered and becomes current; 801x600 is not, so current stays; all three calls,
    // the refused one and the restore included, are recorded as requests.
    display.change(800, 600);
    EXPECT_EQ(display.current, QSize(800, 600));
    display.change(801, 600);
    EXPECT_EQ(display.current, QSize(800, 600));
    display.restoreDesktopMode();
    EXPECT_EQ(display.current, display.desktop);
    EXPECT_EQ(display.requests.size(), 3u);
}

} // namespace
