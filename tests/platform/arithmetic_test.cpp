/*
 * Checks that checkedAdd and checkedMul store a result in a 16- or 32-bit target only when it
 * fits, return whether they did, and otherwise leave the target as it was. The cases sit on each
 * edge of both ranges.
 */
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/checked.h"

using tarvos::platform::checkedAdd;
using tarvos::platform::checkedMul;

namespace {

TEST(CheckedArithmetic, ASumOutsideTheRangeLeavesTheTargetUnchanged) {
    struct Case {
        std::int64_t start, amount;
        bool applied;
    };
    // 100 + -32868 lands exactly on -32768 and is applied; 0 + 65536 is refused.
    const Case cases16[] = {{32766, 1, true},    {32767, 1, false}, {-32767, -1, true},
                            {-32768, -1, false}, {0, 65536, false}, {100, -32868, true}};
    for (const auto &c : cases16) {
        auto target = static_cast<std::int16_t>(c.start);
        EXPECT_EQ(checkedAdd(target, c.amount), c.applied) << c.start << " + " << c.amount;
        EXPECT_EQ(target, c.applied ? c.start + c.amount : c.start);
    }
    // 5000 + -2147488648 reaches exactly -2147483648, the lowest 32-bit value.
    const Case cases32[] = {{2147483646, 1, true},    {2147483647, 1, false},
                            {-2147483647, -1, true},  {-2147483648LL, -1, false},
                            {0, 4294967296LL, false}, {5000, -2147488648LL, true}};
    for (const auto &c : cases32) {
        auto target = static_cast<std::int32_t>(c.start);
        EXPECT_EQ(checkedAdd(target, c.amount), c.applied) << c.start << " + " << c.amount;
        EXPECT_EQ(target, c.applied ? c.start + c.amount : c.start);
    }
}

TEST(CheckedArithmetic, AProductOutsideTheRangeLeavesTheTargetUnchanged) {
    std::int16_t small = 7;
    // The target's old value plays no part: 181 × 181 replaces the 7.
    EXPECT_TRUE(checkedMul(small, 181, 181)); // 32761
    EXPECT_EQ(small, 32761);
    EXPECT_FALSE(checkedMul(small, 182, 181));
    EXPECT_EQ(small, 32761);
    EXPECT_TRUE(checkedMul(small, -128, 256));
    EXPECT_EQ(small, -32768);

    std::int32_t amount = 9;
    // 214748364 × 10 is 2147483640 and fits; 214748365 × 10 is 2147483650, past the top, and its
    // negative is past the bottom.
    EXPECT_TRUE(checkedMul(amount, 214748364, 10));
    EXPECT_EQ(amount, 2147483640);
    EXPECT_FALSE(checkedMul(amount, 214748365, 10));
    EXPECT_FALSE(checkedMul(amount, -214748365, 10));
    EXPECT_EQ(amount, 2147483640);
    EXPECT_TRUE(checkedMul(amount, -2147483648LL, 1));
    EXPECT_EQ(amount, -2147483647 - 1);
}

} // namespace
