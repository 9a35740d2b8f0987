// The settings store on disk: one INI file per application in the user's config folder
// (~/.config/tarvos.ini, ~/.config/kestrun.ini), sections as [groups], keys as key=value lines.
// Sections and keys keep the order in which they were first written (the profile's layout is an
// ordered list of keys), which is why this is not QSettings: QSettings sorts keys by name.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include "platform/settings.h"

namespace tarvos::platform {

class IniSettingsStore final : public SettingsStore {
public:
    // The largest settings file that is read or written, in bytes. A file of six full profiles and the
    // notice is under 2 KB; a larger file, or anything that is not a regular file, reads as nothing
    // stored and is never written over.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // folder: where the files live; empty for the user's config folder.
    explicit IniSettingsStore(QString folder = {});
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore &) = delete;
    IniSettingsStore &operator=(const IniSettingsStore &) = delete;

    QString value(const QString &application, const QString &section, const QString &key) const override;
    // Kept in memory at once; written to disk at flush(), at the next turn of the event loop, or at
    // destruction, whichever comes first.
    void setValue(const QString &application, const QString &section, const QString &key,
                  const QString &text) override;
    // A file that cannot be written whole is left on disk exactly as it was; its values stay in
    // memory and are tried again at the next flush.
    void flush() override;

    // The file that holds an application's values.
    QString filePath(const QString &application) const;

    // The text of a file for the given sections, and back (exposed for tests).
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries; // key, value in file order
    };
    static QByteArray serialize(const std::vector<Section> &sections);
    static std::vector<Section> parse(const QByteArray &text);

private:
    // Sections in file order, with each section and each key found through a hash.
    struct Table {
        struct KeyName {
            std::size_t section; // place in sections
            QString key;
            bool operator==(const KeyName &) const = default;
            friend std::size_t qHash(const KeyName &k, std::size_t seed) {
                return qHashMulti(seed, k.section, k.key);
            }
        };
        std::vector<Section> sections;
        QHash<QString, std::size_t> sectionIndex; // name -> place in sections
        QHash<KeyName, std::size_t> keyIndex;     // key of a section -> place in its entries

        const QString *find(const QString &section, const QString &key) const;
        // The section's place, appended when it is new.
        std::size_t sectionAt(const QString &name);
        // The key's value in section s, appended (empty) when new; second is true when it was new.
        std::pair<QString *, bool> entry(std::size_t s, const QString &key);
    };
    // anyText, when given, tells whether the text holds any line that is not blank.
    static Table parseTable(const QByteArray &text, bool *anyText = nullptr);

    struct File {
        Table table;
        bool dirty = false;
        bool unreadable = false; // on disk but not read (not a file, too large, no section): never written
    };
    File &file(const QString &application) const;
    void scheduleWrite();

    QString folder_;
    mutable std::map<QString, File> files_; // read on first use, by application
    QObject context_;                       // receives the deferred write
    bool writeScheduled_ = false;
};

} // namespace tarvos::platform
