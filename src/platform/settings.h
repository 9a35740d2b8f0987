// The per-user settings store: text values addressed by application, section and key.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace tarvos::platform {

// When a flush runs: at a save point of the game, or in its close, which may wait longer for a lock
// another program holds.
enum class Flush { SavePoint, Close };

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or empty text when the key (or its section or application) is missing.
    virtual QString value(const QString &application, const QString &section, const QString &key) const = 0;
    // Writes one key that this run has changed; creates the section as needed.
    virtual void setValue(const QString &application, const QString &section, const QString &key,
                          const QString &text) = 0;
    // Writes one key that this run holds as it last read or wrote it (or as the default it took for
    // a missing key): only where the store lacks the key, so another copy's value of it stays.
    virtual void setValueIfMissing(const QString &application, const QString &section, const QString &key,
                                   const QString &text) = 0;
    // Pushes pending writes to permanent storage (called before the program ends); false when some
    // of them could not be stored.
    virtual bool flush(Flush when = Flush::SavePoint) {
        (void)when;
        return true;
    }
    // Takes in what another program may have stored since the last read.
    virtual void refresh() {}
};

// Strict reading of stored numbers: an optional minus sign and decimal digits, within the width.
// Anything else (blanks, plus sign, letters, fraction, out of range, empty) reads as no number.
std::optional<std::int16_t> parseInt16(const QString &text);
std::optional<std::int32_t> parseInt32(const QString &text);

} // namespace tarvos::platform
