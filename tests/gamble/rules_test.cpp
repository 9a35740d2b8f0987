// The gamble's pure rules: the winning tests, factors and sounds, the draw counter and the strip.
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <limits>

#include "gamble/core/rules.h"

namespace tarvos::gamble {
namespace {

TEST(GambleRules, EachBetWinsOnItsSuitsWithItsFactorAndSound) {
    struct Case {
        Bet bet;
        std::array<bool, 5> winsOn; // by suit 1 to 4
        int factor, sound;
    };
    const Case cases[] = {
        {{Bet::red}, {false, true, false, true, false}, 2, 104},
        {{Bet::black}, {false, false, true, false, true}, 2, 103},
        {{Bet::suit, 1}, {false, true, false, false, false}, 4, 110},
        {{Bet::suit, 2}, {false, false, true, false, false}, 4, 109},
        {{Bet::suit, 3}, {false, false, false, true, false}, 4, 108},
        {{Bet::suit, 4}, {false, false, false, false, true}, 4, 104},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.bet.kind << " suit " << c.bet.suitbet);
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(wins(c.bet, s), c.winsOn[s]) << "drawn " << s;
        EXPECT_EQ(factor(c.bet), c.factor);
        EXPECT_EQ(winSound(c.bet), c.sound);
    }
}

TEST(GambleRules, TheDrawCounterRunsToTenThenCountsSixToTenAgain) {
    std::int16_t count = 0;
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 6, 7, 8, 9, 10, 6};
    for (int e : expected) {
        count = nextGambleCount(count);
        EXPECT_EQ(count, e);
    }
}

// Replays the strip rule over a run of draws and reads the places left to right.
struct Strip {
    std::array<int, 6> place{0, 1, 2, 3, 4, 5}; // per button its place
    std::array<int, 6> shows{};                 // per button the draw it shows, 0 when empty
    std::array<bool, 6> visible{};
    std::int16_t count = 0;

    void draw(int drawNumber) {
        count = nextGambleCount(count);
        const StripUpdate u = stripUpdate(count);
        if (u.rotate) place = u.placeOf;
        shows[u.button] = drawNumber;
        if (u.show) visible[u.button] = true;
    }
    // The draw shown in places 1 to 5 (0 for an empty or hidden place), and the button in each.
    std::pair<std::array<int, 5>, std::array<int, 5>> read() const {
        std::array<int, 5> drawsShown{}, buttons{};
        for (int b = 1; b <= 5; ++b) {
            buttons[place[b] - 1] = b;
            drawsShown[place[b] - 1] = visible[b] ? shows[b] : 0;
        }
        return {drawsShown, buttons};
    }
};

TEST(GambleRules, TheStripShowsTheLastFiveDrawsOldestAtTheLeft) {
    struct Row {
        int draws;
        std::array<int, 5> shown, buttons;
    };
    const Row rows[] = {
        {1, {1, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},    {5, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {6, {2, 3, 4, 5, 6}, {2, 3, 4, 5, 1}},    {10, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}},
        {11, {7, 8, 9, 10, 11}, {2, 3, 4, 5, 1}}, {23, {19, 20, 21, 22, 23}, {4, 5, 1, 2, 3}},
    };
    for (const Row &r : rows) {
        Strip strip;
        for (int d = 1; d <= r.draws; ++d)
            strip.draw(d);
        const auto [shown, buttons] = strip.read();
        EXPECT_EQ(shown, r.shown) << r.draws << " draws";
        EXPECT_EQ(buttons, r.buttons) << r.draws << " draws";
    }
}

TEST(GambleRules, CollectingPastTheTopOfTheBankKeepsAsMuchAsItHolds) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(collectedBank(1000, 250), 1250);
    EXPECT_EQ(collectedBank(1000, 0), 1000);
    EXPECT_EQ(collectedBank(top - 10, 10), top);
    EXPECT_EQ(collectedBank(5000, 2147480000), top);
}

} // namespace
} // namespace tarvos::gamble
