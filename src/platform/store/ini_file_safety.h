// The file handling of the settings store on POSIX: a bounded read of regular files only, a replace
// that is whole or nothing, the lock of a save, the set-aside of a file that cannot be read, and the
// removal of what a killed save left.
#pragma once

#include <chrono>
#include <ctime>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace tarvos::platform {
class Clock;
}

namespace tarvos::platform::ini {

// What tells one state of a file from another without reading it: every save puts a new file (a new
// inode) in place, and an edit in place changes its size or its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified = {};
    timespec changed = {};
    bool operator==(const FileStamp &other) const;
};
// The stamp of the file a path names now (links followed); size -1 when there is no such file.
FileStamp stampOf(const QByteArray &name);

enum class OnDisk { Missing, Read, TooLarge, Untouchable };

struct ReadResult {
    OnDisk state = OnDisk::Missing;
    int error = 0;   // errno of an Untouchable file that could not be opened or read, else 0
    FileStamp stamp; // of the file as read
};

// Reads a settings file: only a regular file, and at most limit bytes of it. A named pipe, a device,
// a folder, a link loop or a file that cannot be opened is Untouchable, and nothing here waits on it;
// a larger regular file is TooLarge.
ReadResult readSettingsFile(const QByteArray &name, qint64 limit, QByteArray &bytes);

// A save killed between creating its temporary file and the rename leaves the file behind. Only a save
// holding the lock calls this, so no other copy is in the middle of a save of its own.
void removeLeftovers(const QByteArray &finalName);

// Replaces the file finalName with text, or leaves it exactly as it was. The whole text goes to a new
// file beside it and is synced to disk, every step checked; only then is it renamed over the old one,
// so a full disk or a write error can never leave a shortened or empty file in its place. The new
// file is made readable by its owner only until it has the old file's permissions, so no one else can
// read it on the way; a file made where there was none takes the permissions the umask gives.
// Returns why the file was left as it was (a plain reason for a message), empty when it was replaced.
QString replaceFile(const QByteArray &finalName, const QByteArray &text);

// Why the file may not be written over: EACCES where the user has made it read-only (no write
// permission for this process, or none in its mode at all, which root passes by), another errno where
// that cannot be told; 0 where it may.
int writeDenied(const QByteArray &finalName);

// The file a path names: a symbolic link is followed to the file it points at, which a save replaces,
// so the link stays a link.
QByteArray finalFileName(const QString &path);

// The text of an errno value, for a message.
QString errorText(int error);

// Time for the waits of a save: milliseconds on a monotonic clock, and sleeps. The given clock's, or
// with none the steady clock's and real sleeps.
class WaitClock {
public:
    explicit WaitClock(Clock *clock = nullptr) : clock_(clock) {}
    std::chrono::milliseconds now() const;
    void sleep(std::chrono::milliseconds time) const;

private:
    Clock *clock_;
};

// The exclusive lock of one settings file, held by one save at a time across every copy of the game:
// a lock on FILE.lock beside it (the file itself is replaced by every save, so it cannot carry the
// lock). A copy that holds it is waited for in short sleeps until the deadline (on the wait clock);
// then the save fails and is tried again at the next one.
class SaveLock {
public:
    SaveLock(const QByteArray &finalName, std::chrono::milliseconds deadline, const WaitClock &clock);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return held_; }
    // Why the lock is not held (a plain reason for a message); empty when it is.
    const QString &failure() const { return failure_; }

private:
    int fd_ = -1;
    bool held_ = false;
    QString failure_;
};

// A file that cannot be read as profiles is given a name of its own beside it before a new file takes
// its place: FILE.unreadable-YYYYMMDD-HHMMSS, with -2, -3, ... when that is taken, never over another
// file. A second name (a hard link) keeps the file in place until the new one is renamed over it; on a
// file system without hard links it is moved. The name is empty when it could not be kept.
struct SetAside {
    QByteArray name;
    bool moved = false; // moved, not linked
    int error = 0;      // errno when it could not be kept
};
SetAside setAside(const QByteArray &finalName);
// Takes a set-aside name back when the new file could not be written: the old file is as it was.
void undoSetAside(const QByteArray &finalName, const SetAside &aside);

} // namespace tarvos::platform::ini
