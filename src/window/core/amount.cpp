#include "window/core/amount.h"

#include <charconv>

#include <QLocale>

namespace tarvos::amount {

QString plain(std::int32_t credits) {
    return QString::number(credits);
}

QString dollars(std::int32_t credits, const QString &decimalSeparator) {
    // The division is made in double precision, as the meters always have, and printed in the
    // general form with 15 significant digits; every 32-bit amount has at most 10, so the form never
    // needs an exponent and the digits are those of the exact cents.
    const double value = static_cast<double>(credits) / 100.0;
    // to_chars ignores the C locale, which the toolkit sets from the environment.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    QString digits = QString::fromLatin1(text, static_cast<qsizetype>(end - text));
    if (digits == QLatin1String("-0")) digits = QStringLiteral("0");
    digits.replace(QLatin1Char('.'), decimalSeparator);
    return QStringLiteral("$ ") + digits;
}

QString dollars(std::int32_t credits) {
    return dollars(credits, QLocale().decimalPoint());
}

} // namespace tarvos::amount
