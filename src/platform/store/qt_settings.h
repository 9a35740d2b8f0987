// The settings store on disk: one INI file per application in the user's config folder
// ($XDG_CONFIG_HOME/tarvos.ini, or ~/.config/tarvos.ini, and kestrun.ini beside it), sections as
// [groups], keys as key=value lines. A save writes only the keys this run changed, and those it holds
// that the file lacks: it re-reads the file under a lock when another program has replaced it since,
// replaces those values where they stand (a new key at the end of its section, a new section at the
// end of the file) and keeps every other byte, so another copy's saves, comments and hand-made lines
// survive. That is why this is not QSettings, which rewrites the whole file from its own copy and sorts
// keys by name.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <QObject>
#include <QString>

#include "platform/clock.h"
#include "platform/settings.h"

namespace tarvos::platform {

namespace ini {
struct Fitted;
}

class IniSettingsStore final : public SettingsStore {
public:
    // The size bounds of a file. Whatever a file of up to kMaxFileSize bytes lacks of the game's own
    // keys (six profiles and the notice, every value at its longest, in UTF-16) fits in
    // kRoomForGameKeys, so such a file always takes every key the game saves. Files are read and
    // written up to kMaxReadSize, so a file the game has saved is read again; a larger file reads as
    // nothing stored and is set aside before a save. A save that would take a file past
    // kMaxReadSize stores the changes that fit and leaves out the others. (kMaxProfilesSize: the
    // size the measuring tools write.)
    static constexpr qint64 kMaxProfilesSize = 1024 * 1024;
    static constexpr qint64 kRoomForGameKeys = 16 * 1024;
    static constexpr qint64 kMaxFileSize = kMaxProfilesSize + kRoomForGameKeys;
    static constexpr qint64 kMaxReadSize = kMaxFileSize + kRoomForGameKeys;

    // How long saves wait for a lock that another program holds on a file, on a monotonic clock.
    struct LockWaits {
        std::chrono::milliseconds savePoint{200}; // from the start of each save point
        // from the start of the close, over all its saves; the rest of the close (the last writes, the
        // end of the process) fits in what is left of its 2 s
        std::chrono::milliseconds close{1900};
        Clock *clock = nullptr; // tells the time and sleeps; none: the steady clock
    };

    // folder: where the files live; empty for the user's config folder.
    explicit IniSettingsStore(QString folder = {});
    IniSettingsStore(QString folder, LockWaits waits);
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore &) = delete;
    IniSettingsStore &operator=(const IniSettingsStore &) = delete;

    // What this run changed and has not saved yet, else what the file held when it was last read or
    // written (at first use, at refresh() and at saves), else what this run holds unsaved for it.
    QString value(const QString &application, const QString &section, const QString &key) const override;
    // Kept in memory at once; written to disk at flush(), at the next turn of the event loop, or at
    // destruction, whichever comes first. Every call counts as a change, also of a value as it was.
    void setValue(const QString &application, const QString &section, const QString &key,
                  const QString &text) override;
    // Like setValue, but written only where the file lacks the key at the save.
    void setValueIfMissing(const QString &application, const QString &section, const QString &key,
                           const QString &text) override;
    // Saves every file with keys to write: those this run changed, and those it holds that the file
    // lacks. Where the file is no longer the one last read or written (by its device, inode, size and
    // times), it is read again under the lock first, so what it lost is written back. A file that
    // cannot be written whole is left on disk exactly as it was; the keys stay in memory and are
    // tried again at the next save (so do the keys a file at the read bound has no room for, while
    // the others are stored), and the reason goes to stderr in one line, once per run and once
    // more in the close:  tarvos: cannot save PATH: REASON
    // (PATH is the file as filePath() names it, REASON a plain sentence such as "the file is locked by
    // another program"). A save that has nothing to write to a file that is as it was touches no file.
    bool flush(Flush when = Flush::SavePoint) override;
    // Reads again every file read before that has changed on disk since (by its inode, size and
    // times); what this run has not saved yet stays.
    void refresh() override;

    // The file that holds an application's values.
    QString filePath(const QString &application) const;
    // $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME/.config.
    static QString userConfigFolder();

private:
    // What this run holds of one file: the file as last read or written, and the keys set since its
    // last save (defined in the source).
    struct File;
    File &file(const QString &application) const;
    void set(const QString &application, const QString &section, const QString &key, const QString &text,
             bool changed);
    // One save of one file; false when the file on disk is left as it was. deadline: until when it
    // may wait for the lock, on the wait clock.
    bool save(const QString &application, File &f, std::chrono::milliseconds deadline);
    // Says once per run, and once more in the close, each reason why a file could not be saved;
    // returns false.
    bool failed(const QString &application, const QString &reason);
    // A save that left out the keys that would take the file past the read bound: keeps those keys
    // unsaved, drops the others, and says which were left out; returns false.
    bool tooLarge(const QString &application, File &f, const ini::Fitted &fit);
    void scheduleWrite();

    QString folder_;
    LockWaits waits_;
    std::chrono::milliseconds closeDeadline_{0};             // the end of the close's wait, once closing_
    bool closing_ = false;                                   // a flush of the close has run
    mutable std::map<QString, std::unique_ptr<File>> files_; // read on first use, by application
    std::set<QString> reported_;                             // the failures said so far (in the close)
    QObject context_;                                        // receives the deferred write
    bool writeScheduled_ = false;
};

} // namespace tarvos::platform
