// The settings store on disk: one INI file per application in the user's config folder
// (~/.config/tarvos.ini, ~/.config/kestrun.ini), sections as [groups], keys as key=value lines.
// Sections and keys keep the order in which they were first written (the profile's layout is an
// ordered list of keys), which is why this is not QSettings: QSettings sorts keys by name.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/settings.h"

namespace tarvos::platform {

class IniSettingsStore final : public SettingsStore {
public:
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
    struct File {
        std::vector<Section> sections;
        bool dirty = false;
        bool unreadable = false; // present on disk but not readable: never written over
    };
    File &file(const QString &application) const;
    void scheduleWrite();

    QString folder_;
    mutable std::map<QString, File> files_; // read on first use, by application
    QObject context_;                       // receives the deferred write
    bool writeScheduled_ = false;
};

} // namespace tarvos::platform
