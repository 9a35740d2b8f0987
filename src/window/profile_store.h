// The stored player profile: one section per player slot under the application "tarvos", eleven
// keys in a fixed order. The key table is declared once; turning a profile into stored text is
// separate from writing it.
#pragma once

#include <array>
#include <utility>
#include <variant>

#include <QString>

#include "state/core/state.h"

namespace tarvos::platform {
class SettingsStore;
}

namespace tarvos::profilestore {

inline constexpr const char *kApplication = "tarvos";

// One stored key: its name and the profile value it holds. The value's type gives the width of the
// stored number (16 or 32 bits), or text for the name.
struct Key {
    const char *name;
    std::variant<i16 Profile::*, i32 Profile::*, QString Profile::*> value;
};

inline constexpr std::array<Key, 11> kKeys{{
    {"howmanyspins", &Profile::howmanyspins},
    {"soundonoff", &Profile::soundonoff},
    {"machinepay", &Profile::machinepay},
    {"winroll", &Profile::winroll},
    {"reelspeed", &Profile::reelspeed},
    {"amountinvested", &Profile::amountinvested},
    {"wager", &Profile::wager},
    {"total", &Profile::total},
    {"bank", &Profile::bank},
    {"games", &Profile::games},
    {"currentplayer", &Profile::currentplayer},
}};

// The section of a slot: "player" and the slot's digit.
QString section(const QString &slot);

// The eleven (key, text) pairs of a profile, in the stored order: numbers as shortest decimal text,
// the name unchanged.
std::array<std::pair<QString, QString>, 11> toStoredText(const Profile &profile);

// The stored text of one key of a profile.
QString storedText(const Profile &profile, const Key &key);

// Takes one stored text into its value. A number that does not read strictly within its width
// leaves the value as it was; the name takes the text as it stands.
void readStoredText(Profile &profile, const Key &key, const QString &text);

// The stored text of a slot's keys as this run last read or wrote them: for a key the store lacked
// or held as no number, the text of the value the profile kept. A save writes only the keys whose
// text has changed since, and the others only where the store lacks them, so a copy of the game
// that changed nothing overwrites nothing another copy stored.
struct Taken {
    QString slot; // empty: nothing taken yet, every key counts as changed
    std::array<QString, 11> text;
};

// Writes the eleven keys of profile to the section of slot, one write each: a key whose text differs
// from the one taken (or every key, when taken is of another slot) as a change, the others only
// where the store lacks them. taken then holds the texts written.
void save(platform::SettingsStore &store, const QString &slot, const Profile &profile, Taken &taken);
// Reads the eleven keys of slot's section into profile, and their texts into taken.
void load(const platform::SettingsStore &store, const QString &slot, Profile &profile, Taken &taken);
// Takes the profile's values now as the ones read: the defaults the game took for keys the store
// lacked, and the values it took in place of stored ones it does not use (a payout or reel speed of
// 0). None of them is a change of this run, so a save writes them only where the store lacks the key,
// and a value another copy stores in the meantime stays.
void takeAsRead(const Profile &profile, Taken &taken);
// The same without keeping track: every key of a save counts as changed.
void save(platform::SettingsStore &store, const QString &slot, const Profile &profile);
void load(const platform::SettingsStore &store, const QString &slot, Profile &profile);

} // namespace tarvos::profilestore
