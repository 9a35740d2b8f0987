#include <gtest/gtest.h>
#include <vector>

#include "platform/prng.h"

using tarvos::platform::Prng;

namespace {

TEST(Prng, DrawsStayWithinOneToN) {
    Prng prng(7);
    for (const int n : {1, 2, 4, 22, 52, 32767}) {
        for (int i = 0; i < 2000; ++i) {
            const int k = prng.draw(n);
            ASSERT_GE(k, 1);
            ASSERT_LE(k, n);
        }
    }
}

TEST(Prng, DrawsAreUniformByAChiSquareTest) {
    // 22 reel stops, 220000 draws, fixed seed: the statistic has 21 degrees of freedom; 46.8 is
    // its 0.1 % tail, so a fair generator fails here about once in a thousand seeds (never for this one).
    Prng prng(20240611);
    constexpr int n = 22;
    constexpr int draws = 220000;
    std::vector<int> counts(n + 1, 0);
    for (int i = 0; i < draws; ++i)
        ++counts[prng.draw(n)];
    const double expected = double(draws) / n;
    double chi2 = 0;
    for (int k = 1; k <= n; ++k)
        chi2 += (counts[k] - expected) * (counts[k] - expected) / expected;
    EXPECT_LT(chi2, 46.8);
    EXPECT_EQ(counts[0], 0);
}

TEST(Prng, ConsecutiveDrawsAreNotCorrelated) {
    // Draws taken one right after another must not repeat each other (as clock-reseeded draws would).
    Prng prng(99);
    int equal = 0;
    int previous = prng.draw(22);
    for (int i = 0; i < 22000; ++i) {
        const int k = prng.draw(22);
        equal += k == previous;
        previous = k;
    }
    EXPECT_NEAR(equal, 1000, 150); // 1 in 22
}

TEST(Prng, FreshSeedsDiffer) {
    EXPECT_NE(Prng::freshSeed(), Prng::freshSeed());
}

} // namespace
