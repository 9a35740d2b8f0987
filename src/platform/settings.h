// The per-user settings store: text values addressed by application, section and key.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace tarvos::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or empty text when the key (or its section or application) is missing.
    virtual QString value(const QString &application, const QString &section, const QString &key) const = 0;
    // Writes one key; creates the section as needed. Failures are silent.
    virtual void setValue(const QString &application, const QString &section, const QString &key,
                          const QString &text) = 0;
    // Pushes pending writes to permanent storage (called before the program ends).
    virtual void flush() {}
};

// Strict reading of stored numbers: an optional minus sign and decimal digits, within the width.
// Anything else (blanks, plus sign, letters, fraction, out of range, empty) reads as no number.
std::optional<std::int16_t> parseInt16(const QString &text);
std::optional<std::int32_t> parseInt32(const QString &text);

} // namespace tarvos::platform
