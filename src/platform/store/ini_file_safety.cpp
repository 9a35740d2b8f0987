/*
 * Reads and replaces a settings file with POSIX calls: readSettingsFile reads it up to a size
 * limit and stamps it, SaveLock holds an flock on FILE.lock while a save runs, replaceFile writes
 * FILE.tmp-XXXXXX, syncs it and renames it over the file, and removeLeftovers deletes such
 * temporaries. setAside keeps an unreadable file under a new name, and undoSetAside reverses that.
 */
#include "platform/store/ini_file_safety.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/clock.h"

namespace tarvos::platform::ini {

namespace {

// Loops because write may take fewer bytes than asked; EINTR retries, and a write of 0 bytes is
// reported as ENOSPC so that errno names the failure.
bool writeAll(int fd, const QByteArray &text) {
    const char *next = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        next += written;
        left -= written;
    }
    return true;
}

// The folder and the file name of a path.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {".", path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Temporary files of a save are named FILE.tmp-XXXXXX, six letters or digits, so that a later save
// knows its own leftovers from anything else in the folder.
const QByteArray kTempInfix = ".tmp-";
constexpr int kTempRandom = 6;

bool isTempName(QByteArrayView name, QByteArrayView prefix) {
    // With prefix "s.ini.tmp-", "s.ini.tmp-Ab12cD" matches, but a name one letter shorter or with
    // a '_' among the six does not.
    if (name.size() != prefix.size() + kTempRandom || !name.startsWith(prefix)) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

} // namespace

bool FileStamp::operator==(const FileStamp &o) const {
    const auto same = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // Device and inode tell a file replaced by rename; size and the nanosecond modification and
    // change times tell one rewritten in place.
    return device == o.device && inode == o.inode && size == o.size && same(modified, o.modified) &&
           same(changed, o.changed);
}

namespace {

FileStamp stampOf(const struct stat &info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

} // namespace

FileStamp stampOf(const QByteArray &name) {
    struct stat info = {};
    return ::stat(name.constData(), &info) == 0 ? stampOf(info) : FileStamp();
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

ReadResult readSettingsFile(const QByteArray &name, qint64 limit, QByteArray &bytes) {
    bytes.clear();
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0) {
        // A missing file, or a path through something that is not a folder, gives the default
        // result with no error.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {OnDisk::Untouchable, errno, {}};
    }
    if (!S_ISREG(info.st_mode)) return {OnDisk::Untouchable, 0, {}};
    if (info.st_size > limit) return {OnDisk::TooLarge, 0, stampOf(info)};
    // Should the path be swapped for a pipe after the check, the open does not wait for a writer, and
    // the check on the opened file turns it away.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult() : ReadResult{OnDisk::Untouchable, errno, {}};
    ReadResult result{OnDisk::Read, 0, {}};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        result.state = OnDisk::Untouchable;
    else
        result.stamp = stampOf(info);
    // A file that grows while it is read still ends at the limit: one byte more marks it too large.
    qsizetype size = 0;
    // One byte more than expected is asked for so that growth past the limit shows: with limit
    // 10000 and an empty file the buffer starts at 4096, then doubles to 8192 and is capped at
    // 10001.
    bytes.resize(std::min<qint64>(std::max<qint64>(info.st_size, 4095), limit) + 1);
    while (result.state == OnDisk::Read) {
        if (size == bytes.size()) {
            if (size > limit) {
                result.state = OnDisk::TooLarge;
                break;
            }
            bytes.resize(std::min<qint64>(2 * size, limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got > 0) {
            size += got;
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            result = {OnDisk::Untouchable, errno, {}};
        }
    }
    ::close(fd);
    bytes.resize(result.state == OnDisk::Read ? size : 0);
    return result;
}

void removeLeftovers(const QByteArray &finalName) {
    const auto [folder, base] = splitPath(finalName);
    const QByteArray prefix = base + kTempInfix;
    DIR *dir = ::opendir(folder.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTempName(entry->d_name, prefix)) continue;
        struct stat info = {};
        // Only regular files are unlinked; a symbolic link bearing a temporary's name is left,
        // since the stat does not follow it.
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

QString replaceFile(const QByteArray &finalName, const QByteArray &text) {
    struct stat old = {};
    const bool replacing = ::stat(finalName.constData(), &old) == 0;

    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tempName;
    int fd = -1;
    // Up to 16 random names are tried; O_EXCL makes a taken name fail with EEXIST and try again,
    // while any other error ends the save at once.
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        tempName = finalName + kTempInfix;
        for (int i = 0; i < kTempRandom; ++i)
            tempName += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        // A replacement starts at 0600 and only then takes the old file's permission bits; a new
        // file starts at 0666, less the umask.
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return QStringLiteral("no new file can be made in its folder (%1)").arg(errorText(errno));
    }
    if (fd < 0) return QStringLiteral("no new file can be made in its folder (every name is taken)");
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777); // the profile keeps its permissions
    // The first error wins over a later fsync or close failure, and the temporary is removed so
    // the old file stays as it was.
    int error = writeAll(fd, text) ? 0 : errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        ::unlink(tempName.constData());
        return QStringLiteral("the new file cannot be written (%1)").arg(errorText(error));
    }
    // rename replaces the old file in one step, so a reader sees either the old text or the new.
    if (::rename(tempName.constData(), finalName.constData()) != 0) {
        error = errno;
        ::unlink(tempName.constData());
        return QStringLiteral("the new file cannot take its place (%1)").arg(errorText(error));
    }
    // The new name reaches the disk with its folder. The old file is gone by now, so a failure here
    // changes nothing.
    const int folder = ::open(splitPath(finalName).first.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return QString();
}

int writeDenied(const QByteArray &finalName) {
    // AT_EACCESS checks the effective user; a privileged process may pass on a file with no write
    // bit set, which the mode check reports as EACCES.
    if (::faccessat(AT_FDCWD, finalName.constData(), W_OK, AT_EACCESS) != 0) return errno;
    struct stat info = {};
    if (::stat(finalName.constData(), &info) != 0) return errno;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

QByteArray finalFileName(const QString &path) {
    QFileInfo target(path);
    // Links are followed, at most 32 deep, so the save replaces the file a link points to and not
    // the link itself.
    for (int depth = 0; target.isSymLink() && depth < 32; ++depth)
        target.setFile(target.symLinkTarget());
    return QFile::encodeName(target.absoluteFilePath());
}

std::chrono::milliseconds WaitClock::now() const {
    // With no Clock given the time comes from steady_clock; a deadline passed to SaveLock has to
    // be on the same clock as now().
    if (clock_) return std::chrono::milliseconds(clock_->nowMs());
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void WaitClock::sleep(std::chrono::milliseconds time) const {
    if (clock_)
        clock_->sleep(static_cast<int>(time.count()));
    else
        std::this_thread::sleep_for(time);
}

SaveLock::SaveLock(const QByteArray &finalName, std::chrono::milliseconds deadline, const WaitClock &clock) {
    const QByteArray name = finalName + ".lock";
    const QString shown = QFile::decodeName(name);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // O_NOFOLLOW refuses a lock file that is a symbolic link with ELOOP; O_NONBLOCK keeps the open
    // from waiting on a FIFO.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
    bool missing = false;
    int error = errno;
    // Without write access an existing lock file is opened read-only, which flock accepts; if none
    // exists, the first open's EACCES is reported as the file that cannot be made.
    if (fd_ < 0 && errno == EACCES) {
        fd_ = ::open(name.constData(), O_RDONLY | flags);
        missing = fd_ < 0 && errno == ENOENT;
        if (fd_ < 0 && !missing) error = errno;
    }
    if (fd_ < 0) {
        failure_ =
            error == ELOOP ? QStringLiteral("its lock file %1 is a symbolic link").arg(shown)
            : missing ? QStringLiteral("its lock file %1 cannot be made (%2)").arg(shown, errorText(error))
                      : QStringLiteral("its lock file %1 cannot be opened (%2)").arg(shown, errorText(error));
        return;
    }
    struct stat info = {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure_ = QStringLiteral("its lock file %1 is not a regular file").arg(shown);
        return;
    }
    // Short sleeps: a save of another copy holds the lock for a few milliseconds. The wait is told by
    // the clock, not by adding up the sleeps, each of which may take longer than asked on a busy
    // machine.
    constexpr std::chrono::milliseconds kStep{2};
    // Non-blocking tries go on until the lock is held, another error occurs or the deadline
    // passes; with the deadline at 1000 ms and now at 999 ms the last sleep is 1 ms.
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            failure_ = QStringLiteral("its lock file %1 cannot be locked (%2)").arg(shown, errorText(errno));
            return;
        }
        const std::chrono::milliseconds now = clock.now();
        if (now >= deadline) {
            failure_ = QStringLiteral("the file is locked by another program");
            return;
        }
        clock.sleep(std::min(kStep, deadline - now));
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_); // ends the lock
}

SetAside setAside(const QByteArray &finalName) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    const QByteArray base = finalName + ".unreadable-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        const QByteArray name = n == 1 ? base : base + '-' + QByteArray::number(n);
        // A hard link first keeps the file in place under the new name; a taken name moves on to
        // the next, FILE.unreadable-STAMP-2 up to -100.
        if (::link(finalName.constData(), name.constData()) == 0) return {name, false, 0};
        if (errno == EEXIST) continue;
        // When linking fails for another reason, the file is moved instead, still without
        // replacing anything under that name.
        if (::renameat2(AT_FDCWD, finalName.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
            return {name, true, 0};
        if (errno != EEXIST) return {{}, false, errno};
    }
    return {{}, false, EEXIST};
}

void undoSetAside(const QByteArray &finalName, const SetAside &aside) {
    // A moved file goes back to its name unless something now stands there; a linked copy just
    // loses its extra name.
    if (aside.moved)
        ::renameat2(AT_FDCWD, aside.name.constData(), AT_FDCWD, finalName.constData(), RENAME_NOREPLACE);
    else
        ::unlink(aside.name.constData());
}

} // namespace tarvos::platform::ini
