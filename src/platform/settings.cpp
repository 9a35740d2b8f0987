#include "platform/settings.h"

#include <limits>

namespace tarvos::platform {

namespace {

// An optional minus sign and at least one ASCII digit, nothing else, within [min, max] of T.
template <typename T> std::optional<T> parseStrict(const QString &text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (negative) ++i;
    if (i >= text.size()) return std::nullopt;
    // One past the largest magnitude of T, so that long digit runs stop before they overflow.
    constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<T>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(value);
}

} // namespace

std::optional<std::int16_t> parseInt16(const QString &text) {
    return parseStrict<std::int16_t>(text);
}

std::optional<std::int32_t> parseInt32(const QString &text) {
    return parseStrict<std::int32_t>(text);
}

} // namespace tarvos::platform
