/*
 * Checks SoundTable, which fills one buffer per sound number from 101 to 127 through a loader
 * callback, and the window's sound gate on profile.soundonoff. GameFixture supplies a started
 * window whose fake SoundPlayer records each play with its bytes and loop flag.
 */
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "window/sounds.h"

namespace tarvos {
namespace {

using support::GameFixture;

// The loader returns "RIFF" plus the number, so each buffer shows which number filled it. The
// table fixes the order in which numbers are asked for, and it is not numeric; numbers outside 101
// to 127 give empty buffers.
TEST(SoundTable, FillsEachBufferOnceInTheStartOrderFromItsOwnResource) {
    SoundTable table;
    std::vector<int> asked;
    table.load([&](int number) {
        asked.push_back(number);
        return QByteArray("RIFF") + QByteArray::number(number);
    });
    const std::vector<int> order{118, 119, 120, 121, 122, 123, 125, 124, 104, 105, 110, 101, 109, 102,
                                 111, 107, 108, 106, 103, 113, 115, 114, 112, 116, 127, 117, 126};
    EXPECT_EQ(asked, order);
    for (int n = 101; n <= 127; ++n)
        EXPECT_EQ(table.buffer(n), QByteArray("RIFF") + QByteArray::number(n));
    EXPECT_TRUE(table.buffer(100).isEmpty());
    EXPECT_TRUE(table.buffer(128).isEmpty());
    EXPECT_EQ(SoundTable::resourceName(101), QStringLiteral(":/wave/RESOURCE_ID_101"));
}

// An empty read for 110 is kept as an empty buffer and does not stop the other numbers loading.
TEST(SoundTable, AResourceThatCannotBeReadLeavesAnEmptyBuffer) {
    SoundTable table;
    table.load([](int number) { return number == 110 ? QByteArray() : QByteArray("x"); });
    EXPECT_TRUE(table.buffer(110).isEmpty());
    EXPECT_EQ(table.buffer(111), QByteArray("x"));
}

class Sounds : public GameFixture {};

// Only -1 plays; 1 and -2 count as off, just as 0 does.
TEST_F(Sounds, PlayOnlyWhenSoundIsMinusOne) {
    for (const i16 setting : {i16(-1), i16(0), i16(1), i16(-2)}) {
        fakes.sound.clear();
        w().profile.soundonoff = setting;
        w().playsound(103);
        EXPECT_EQ(fakes.sound.plays().size(), setting == -1 ? 1u : 0u) << setting;
    }
}

// playNoCreditSound plays buffer 117 once and unlooped whatever the setting, while playsound(117)
// still obeys the setting.
TEST_F(Sounds, NoCreditAnswerPlaysWhateverTheSetting) {
    for (const i16 setting : {i16(-1), i16(0), i16(1)}) {
        fakes.sound.clear();
        w().profile.soundonoff = setting;
        w().playNoCreditSound();
        ASSERT_EQ(fakes.sound.plays().size(), 1u);
        EXPECT_EQ(fakes.sound.plays()[0].wav, w().sounds.buffer(117));
        EXPECT_FALSE(fakes.sound.plays()[0].loop);
    }
    // Every other start of sound117, a lost gamble draw among them, keeps the gate.
    fakes.sound.clear();
    w().profile.soundonoff = 0;
    w().playsound(117);
    EXPECT_TRUE(fakes.sound.plays().empty());
}

// 124 is started with the loop flag. The play that follows replaces it, and the current sound is
// the unlooped 112.
TEST_F(Sounds, ANewSoundCutsOffTheOneThatPlays) {
    w().profile.soundonoff = -1;
    w().playsound(124, true);
    w().playsound(112);
    const auto plays = fakes.sound.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].wav, w().sounds.buffer(112));
    ASSERT_TRUE(fakes.sound.current());
    EXPECT_FALSE(fakes.sound.current()->loop) << "the looped background ended with the new sound";
}

// The loop flag is passed for every number, yet only 124 and 127 loop.
TEST_F(Sounds, OnlyTheTwoSeriesBackgroundsLoop) {
    w().profile.soundonoff = -1;
    for (int n = 101; n <= 127; ++n) {
        fakes.sound.clear();
        w().playsound(n, true);
        ASSERT_EQ(fakes.sound.plays().size(), 1u);
        EXPECT_EQ(fakes.sound.plays()[0].loop, n == 124 || n == 127) << n;
        EXPECT_EQ(fakes.sound.plays()[0].wav, w().sounds.buffer(n));
    }
}

// Compares each buffer with readResource, so the window's table must be filled from the built-in
// resources.
TEST_F(Sounds, BuffersHoldTheBuiltInResources) {
    for (int n = 101; n <= 127; ++n)
        EXPECT_EQ(w().sounds.buffer(n), SoundTable::readResource(n)) << n;
}

} // namespace
} // namespace tarvos
