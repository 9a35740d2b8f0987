// The settings store on disk: one INI file per application in the user's config folder
// (~/.config/tarvos.ini, ~/.config/kestrun.ini), sections as [groups], keys as key=value lines.
// A save changes only the keys this run set: it re-reads the file under a lock, replaces those values
// where they stand (a new key at the end of its section, a new section at the end of the file) and
// keeps every other byte, so another copy's saves, comments and hand-made lines survive. That is why
// this is not QSettings, which rewrites the whole file from its own copy and sorts keys by name.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/settings.h"

namespace tarvos::platform {

class IniSettingsStore final : public SettingsStore {
public:
    // The largest settings file that is read or written, in bytes. A file of six full profiles and the
    // notice is under 2 KB; a larger file reads as nothing stored and is set aside before a save.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // folder: where the files live; empty for the user's config folder.
    explicit IniSettingsStore(QString folder = {});
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore &) = delete;
    IniSettingsStore &operator=(const IniSettingsStore &) = delete;

    // What this run set and has not saved yet, else what the file held when it was last read (at first
    // use and at every save).
    QString value(const QString &application, const QString &section, const QString &key) const override;
    // Kept in memory at once; written to disk at flush(), at the next turn of the event loop, or at
    // destruction, whichever comes first. Every call schedules a save, also of an unchanged value.
    void setValue(const QString &application, const QString &section, const QString &key,
                  const QString &text) override;
    // Saves every file with keys set since its last save. A file that cannot be written whole is left
    // on disk exactly as it was; the keys stay in memory and are tried again at the next save.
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
    // What this run holds of one file: the file as last read, and the keys set since its last save
    // (defined in the source).
    struct File;
    File &file(const QString &application) const;
    // One save of one file under its lock; false when the file on disk is left as it was.
    bool save(const QString &application, File &f);
    void scheduleWrite();

    QString folder_;
    mutable std::map<QString, std::unique_ptr<File>> files_; // read on first use, by application
    QObject context_;                                        // receives the deferred write
    bool writeScheduled_ = false;
};

} // namespace tarvos::platform
