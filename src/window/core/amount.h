// How an amount of credits is written on the meters: as a plain number of credits, and in dollars.
#pragma once

#include <cstdint>

#include <QString>

namespace tarvos::amount {

// Decimal digits, a minus sign before a negative amount, no grouping: 1250 -> "1250".
QString plain(std::int32_t credits);

// "$ " and credits / 100 in its shortest form (at most 15 significant digits, no exponent, no
// trailing zeros, no separator for whole dollars, a zero before the separator below one dollar),
// written with the given decimal separator: 1250 -> "$ 12.5", 5 -> "$ 0.05", 0 -> "$ 0".
QString dollars(std::int32_t credits, const QString &decimalSeparator);

// The dollar form with the decimal separator of the user's locale, as every meter shows it.
QString dollars(std::int32_t credits);

} // namespace tarvos::amount
