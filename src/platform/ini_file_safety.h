// The file handling of the settings store on POSIX: a bounded read of regular files only, a replace
// that is whole or nothing, the lock of a save, the set-aside of a file that cannot be read, and the
// removal of what a killed save left.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvos::platform::ini {

enum class OnDisk { Missing, Read, TooLarge, Untouchable };

// Reads a settings file: only a regular file, and at most limit bytes of it. A named pipe, a device,
// a folder, a link loop or a file that cannot be opened is Untouchable, and nothing here waits on it;
// a larger regular file is TooLarge.
OnDisk readSettingsFile(const QByteArray &name, qint64 limit, QByteArray &bytes);

// A save killed between creating its temporary file and the rename leaves the file behind. Only a save
// holding the lock calls this, so no other copy is in the middle of a save of its own.
void removeLeftovers(const QByteArray &finalName);

// Replaces the file finalName with text, or leaves it exactly as it was. The whole text goes to a new
// file beside it and is synced to disk, every step checked; only then is it renamed over the old one,
// so a full disk or a write error can never leave a shortened or empty file in its place.
bool replaceFile(const QByteArray &finalName, const QByteArray &text);

// The file a path names: a symbolic link is followed to the file it points at, which a save replaces,
// so the link stays a link.
QByteArray finalFileName(const QString &path);

// The exclusive lock of one settings file, held by one save at a time across every copy of the game:
// a lock on FILE.lock beside it (the file itself is replaced by every save, so it cannot carry the
// lock). A copy that holds it for long is waited for a few seconds; then the save fails and is tried
// again at the next one.
class SaveLock {
public:
    explicit SaveLock(const QByteArray &finalName);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return held_; }

private:
    static constexpr int kWaitMs = 5000;
    int fd_ = -1;
    bool held_ = false;
};

// A file that cannot be read as profiles is given a name of its own beside it before a new file takes
// its place: FILE.unreadable-YYYYMMDD-HHMMSS, with -2, -3, ... when that is taken, never over another
// file. A second name (a hard link) keeps the file in place until the new one is renamed over it; on a
// file system without hard links it is moved. The name is empty when it could not be kept.
struct SetAside {
    QByteArray name;
    bool moved = false; // moved, not linked
};
SetAside setAside(const QByteArray &finalName);
// Takes a set-aside name back when the new file could not be written: the old file is as it was.
void undoSetAside(const QByteArray &finalName, const SetAside &aside);

} // namespace tarvos::platform::ini
