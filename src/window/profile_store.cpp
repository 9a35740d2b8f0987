#include "window/profile_store.h"

#include "platform/settings.h"

namespace tarvos::profilestore {

namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

QString section(const QString &slot) {
    return QStringLiteral("player") + slot;
}

std::array<std::pair<QString, QString>, 11> toStoredText(const Profile &profile) {
    std::array<std::pair<QString, QString>, 11> text;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        text[i].first = QString::fromLatin1(kKeys[i].name);
        text[i].second = std::visit(Overload{[&](QString Profile::*name) { return profile.*name; },
                                             [&](auto number) { return QString::number(profile.*number); }},
                                    kKeys[i].value);
    }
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

void save(platform::SettingsStore &store, const QString &slot, const Profile &profile) {
    const QString application = QString::fromLatin1(kApplication);
    const QString sectionName = section(slot);
    for (const auto &[key, text] : toStoredText(profile))
        store.setValue(application, sectionName, key, text);
}

void load(const platform::SettingsStore &store, const QString &slot, Profile &profile) {
    const QString application = QString::fromLatin1(kApplication);
    const QString sectionName = section(slot);
    for (const Key &key : kKeys)
        readStoredText(profile, key, store.value(application, sectionName, QString::fromLatin1(key.name)));
}

} // namespace tarvos::profilestore
