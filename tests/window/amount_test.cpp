/*
 * Pins the two text forms of a credit amount. `amount::plain` gives the integer, and
 * `amount::dollars` gives "$ " and the credits over 100 as the shortest decimal, with the
 * separator the caller passes. The parameterised cases run from zero to both 32-bit limits; the
 * separate tests cover the separator, and check that no exponent or grouping ever appears.
 */
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

#include "window/core/amount.h"

namespace tarvos {
namespace {

struct AmountCase {
    std::int32_t credits;
    const char *plain;
    const char *dollars;
};

// Lets gtest print a failing case as its credit count instead of raw bytes.
void PrintTo(const AmountCase &c, std::ostream *out) {
    *out << c.credits << " credits";
}

class AmountForms : public ::testing::TestWithParam<AmountCase> {};

// Trailing zeros are dropped: 1250 gives "12.5" and 100 gives "1". A sign goes after the "$ ".
TEST_P(AmountForms, PlainAndDollarFormsAreTheShortestDecimalText) {
    const AmountCase c = GetParam();
    EXPECT_EQ(amount::plain(c.credits), QString::fromLatin1(c.plain));
    EXPECT_EQ(amount::dollars(c.credits, QStringLiteral(".")), QString::fromLatin1(c.dollars));
}

INSTANTIATE_TEST_SUITE_P(
    Meters, AmountForms,
    ::testing::Values(AmountCase{0, "0", "$ 0"}, AmountCase{5, "5", "$ 0.05"}, AmountCase{10, "10", "$ 0.1"},
                      AmountCase{100, "100", "$ 1"}, AmountCase{1234, "1234", "$ 12.34"},
                      AmountCase{1250, "1250", "$ 12.5"}, AmountCase{50000, "50000", "$ 500"},
                      AmountCase{-5, "-5", "$ -0.05"}, AmountCase{-1250, "-1250", "$ -12.5"},
                      AmountCase{std::numeric_limits<std::int32_t>::max(), "2147483647", "$ 21474836.47"},
                      AmountCase{std::numeric_limits<std::int32_t>::min(), "-2147483648", "$ -21474836.48"}),
    [](const ::testing::TestParamInfo<AmountCase> &info) {
        // Widened to 64 bits so that negating the 32-bit minimum cannot overflow; its case is
        // named "minus2147483648".
        const std::int64_t c = info.param.credits;
        return (c < 0 ? "minus" : "") + std::to_string(c < 0 ? -c : c);
    });

// Whole dollars have no separator at all, so only the fractional cases show the comma.
TEST(AmountForms, DollarFormUsesTheGivenDecimalSeparatorAndNoneForWholeDollars) {
    EXPECT_EQ(amount::dollars(1234, QStringLiteral(",")), QStringLiteral("$ 12,34"));
    EXPECT_EQ(amount::dollars(5, QStringLiteral(",")), QStringLiteral("$ 0,05"));
    EXPECT_EQ(amount::dollars(50000, QStringLiteral(",")), QStringLiteral("$ 500"));
    EXPECT_EQ(amount::dollars(-5, QStringLiteral(",")), QStringLiteral("$ -0,05"));
}

// Large and odd amounts such as 123456789 must still come out as plain digits, with no "e" and no
// comma.
TEST(AmountForms, DollarFormNeverUsesAnExponentOrGrouping) {
    for (std::int32_t credits : {1, 7, 99, 101, 123456789, 1000000000, -999999999}) {
        const QString text = amount::dollars(credits, QStringLiteral("."));
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
    }
}

} // namespace
} // namespace tarvos
