/*
 * Turns a Profile into stored text and back through the kKeys table, and writes or reads one
 * slot's section through the settings store. std::visit dispatches on the type of each key's
 * member pointer, so the 16-bit, 32-bit and text values each get their own conversion. save and
 * load keep a Taken record. save compares each key's new text with the taken text to choose
 * between a write that overwrites and one made only where the key is missing. Both leave taken
 * holding this run's texts for the slot.
 */
#include "window/profile_store.h"

#include "platform/settings.h"

namespace tarvos::profilestore {

namespace {

// Merges the given lambdas into one visitor, so std::visit calls whichever overload matches the
// member pointer's type.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

QString section(const QString &slot) {
    return QStringLiteral("player") + slot;
}

QString storedText(const Profile &profile, const Key &key) {
    // The text member is matched by its exact type; both number widths fall to the generic lambda,
    // so an i16 or an i32 of -1 both give "-1".
    return std::visit(Overload{[&](QString Profile::*name) { return profile.*name; },
                               [&](auto number) { return QString::number(profile.*number); }},
                      key.value);
}

std::array<std::pair<QString, QString>, 11> toStoredText(const Profile &profile) {
    std::array<std::pair<QString, QString>, 11> text;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        text[i] = {QString::fromLatin1(kKeys[i].name), storedText(profile, kKeys[i])};
    return text;
}

void readStoredText(Profile &profile, const Key &key, const QString &text) {
    std::visit(Overload{[&](i16 Profile::*number) {
                            if (const auto v = platform::parseInt16(text)) profile.*number = *v;
                        },
                        [&](i32 Profile::*number) {
                            if (const auto v = platform::parseInt32(text)) profile.*number = *v;
                        },
                        [&](QString Profile::*name) { profile.*name = text; }},
               key.value);
}

void save(platform::SettingsStore &store, const QString &slot, const Profile &profile, Taken &taken) {
    const QString application = QString::fromLatin1(kApplication);
    const QString sectionName = section(slot);
    // With nothing taken yet, or a save into a slot other than the one taken, the taken texts
    // belong to another section, so every key is written as a change.
    const bool sameSlot = !taken.slot.isEmpty() && taken.slot == slot;
    const auto texts = toStoredText(profile);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto &[key, text] = texts[i];
        // Unchanged since taken, so only filled in where absent: with machinepay taken as "5" and
        // still "5", a store that another copy set to "10" keeps "10".
        if (sameSlot && taken.text[i] == text)
            store.setValueIfMissing(application, sectionName, key, text);
        else
            store.setValue(application, sectionName, key, text);
        taken.text[i] = text;
    }
    taken.slot = slot;
}

void load(const platform::SettingsStore &store, const QString &slot, Profile &profile, Taken &taken) {
    const QString application = QString::fromLatin1(kApplication);
    const QString sectionName = section(slot);
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        readStoredText(profile, kKeys[i],
                       store.value(application, sectionName, QString::fromLatin1(kKeys[i].name)));
        // Records the text of the value the profile ends with, not the raw stored text, so a
        // missing or unreadable key counts as unchanged at the next save.
        taken.text[i] = storedText(profile, kKeys[i]);
    }
    taken.slot = slot;
}

void takeAsRead(const Profile &profile, Taken &taken) {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        taken.text[i] = storedText(profile, kKeys[i]);
}

void save(platform::SettingsStore &store, const QString &slot, const Profile &profile) {
    // A fresh Taken has an empty slot, so every key is written as a change.
    Taken none;
    save(store, slot, profile, none);
}

void load(const platform::SettingsStore &store, const QString &slot, Profile &profile) {
    Taken none;
    load(store, slot, profile, none);
}

} // namespace tarvos::profilestore
