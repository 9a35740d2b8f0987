#include "platform/store/qt_settings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/store/ini_file_safety.h"
#include "platform/store/ini_table.h"

namespace tarvos::platform {

using ini::FileStamp;
using ini::KeyValue;
using ini::OnDisk;
using ini::SaveLock;
using ini::SetAside;
using ini::Table;

namespace {

// A key set by this run and not yet saved.
struct Pending {
    QString section;
    QString key;
    QString text;
    bool changed; // else written only where the file lacks the key
};

// What the file was when it was last read or written.
enum class Known {
    Missing,    // no file
    Profiles,   // a file read as profiles
    Unreadable, // a file that cannot be read as profiles, or none that can be read at all
};

} // namespace

struct IniSettingsStore::File {
    Known known = Known::Missing;
    FileStamp stamp;    // of the file as last read or written
    QByteArray raw;     // its bytes (Profiles only)
    Table table;        // raw as last parsed
    bool parsed = true; // table holds raw; else raw was written since, and written holds the changes
    std::map<std::pair<QString, QString>, QString> written; // section, key -> value written since
    std::vector<Pending> pending;                           // in the order first set
    std::map<std::pair<QString, QString>, std::size_t> set; // section, key -> place in pending

    // The value the file holds, as far as this run knows.
    std::optional<QString> stored(const QString &section, const QString &key) const {
        const auto w = written.find({section, key});
        if (w != written.end()) return w->second;
        if (const Table::Entry *entry = table.find(section, key)) return table.value(*entry);
        return std::nullopt;
    }

    // Takes in the file as it is on disk now.
    ini::ReadResult read(const QByteArray &name) {
        const ini::ReadResult result = ini::readSettingsFile(name, kMaxReadSize, raw);
        written.clear();
        parsed = true;
        stamp = result.stamp;
        // A file that cannot be read as profiles reads as nothing stored.
        const bool usable = result.state == OnDisk::Read && table.read(raw) && table.usable();
        if (!usable) {
            table = Table();
            raw.clear();
        }
        known = usable                            ? Known::Profiles
                : result.state == OnDisk::Missing ? Known::Missing
                                                  : Known::Unreadable;
        return result;
    }
};

IniSettingsStore::IniSettingsStore(QString folder) : IniSettingsStore(std::move(folder), LockWaits()) {}

IniSettingsStore::IniSettingsStore(QString folder, LockWaits waits)
    : folder_(std::move(folder)), waits_(std::move(waits)) {
    if (folder_.isEmpty()) folder_ = userConfigFolder();
}

IniSettingsStore::~IniSettingsStore() {
    flush();
}

QString IniSettingsStore::userConfigFolder() {
    // A relative path in XDG_CONFIG_HOME is to be ignored, as if it were not set.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString IniSettingsStore::filePath(const QString &application) const {
    return QDir(folder_).filePath(application + QStringLiteral(".ini"));
}

IniSettingsStore::File &IniSettingsStore::file(const QString &application) const {
    auto [it, added] = files_.try_emplace(application);
    if (added) {
        it->second = std::make_unique<File>();
        it->second->read(QFile::encodeName(filePath(application)));
    }
    return *it->second;
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key) const {
    const File &f = file(application);
    const auto set = f.set.find({section, key});
    if (set != f.set.end() && f.pending[set->second].changed) return f.pending[set->second].text;
    if (const auto stored = f.stored(section, key)) return *stored;
    return set != f.set.end() ? f.pending[set->second].text : QString();
}

void IniSettingsStore::setValue(const QString &application, const QString &section, const QString &key,
                                const QString &text) {
    // Also a value that is unchanged here is saved: another copy may have stored another one since,
    // and the last save of a key wins.
    set(application, section, key, text, true);
}

void IniSettingsStore::setValueIfMissing(const QString &application, const QString &section,
                                         const QString &key, const QString &text) {
    set(application, section, key, text, false);
}

void IniSettingsStore::set(const QString &application, const QString &section, const QString &key,
                           const QString &text, bool changed) {
    // An empty application, section or key has no place in a file; the write is dropped, like any
    // failed write.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    File &f = file(application);
    const auto [set, added] = f.set.try_emplace({section, key}, f.pending.size());
    if (added) {
        f.pending.push_back({section, key, text, changed});
    } else {
        // A change not saved yet stays one.
        Pending &p = f.pending[set->second];
        p.text = text;
        p.changed = p.changed || changed;
    }
    scheduleWrite();
}

void IniSettingsStore::scheduleWrite() {
    // Like QSettings, the file is written once the current handler returns, not at every key.
    if (writeScheduled_ || !QCoreApplication::instance()) return;
    writeScheduled_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            writeScheduled_ = false;
            flush();
        },
        Qt::QueuedConnection);
}

bool IniSettingsStore::flush(Flush when) {
    // The close may wait for the lock until a deadline from its start; once it has begun, every save
    // waits until that deadline at the latest, also a save point that its pass of events runs. The
    // waits are measured on the clock, so whatever else the close does in between counts too.
    const ini::WaitClock clock(waits_.clock);
    const std::chrono::milliseconds now = clock.now();
    if (when == Flush::Close && !closing_) {
        closing_ = true;
        closeDeadline_ = now + waits_.close;
        // Whatever this run has said before, the close says why its save failed.
        reported_.clear();
    }
    std::chrono::milliseconds deadline = now + waits_.savePoint;
    if (closing_) deadline = when == Flush::Close ? closeDeadline_ : std::min(deadline, closeDeadline_);
    bool all = true;
    for (auto &[application, owned] : files_) {
        File &f = *owned;
        // A failure keeps the keys in memory and marked for the next try.
        if (f.pending.empty()) continue;
        if (save(application, f, deadline)) {
            f.pending.clear();
            f.set.clear();
        } else {
            all = false;
        }
    }
    return all;
}

void IniSettingsStore::refresh() {
    for (auto &[application, owned] : files_) {
        File &f = *owned;
        const QByteArray name = QFile::encodeName(filePath(application));
        if (f.known != Known::Unreadable && ini::stampOf(name) == f.stamp) continue;
        f.read(name);
    }
}

bool IniSettingsStore::failed(const QString &application, const QString &reason) {
    const QString line = QStringLiteral("tarvos: cannot save %1: %2").arg(filePath(application), reason);
    if (reported_.insert(line).second) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return false;
}

bool IniSettingsStore::save(const QString &application, File &f, std::chrono::milliseconds deadline) {
    // The keys to write, as far as this run knows the file. Every copy of the game only ever adds keys
    // to a file, so while it is the one this run last read or wrote (which a stat tells without
    // reading it), a key it held is still there and a save with nothing to write touches no file.
    // Where it is not, someone may have removed, emptied or replaced it: it is read again under the
    // lock below, and the keys it lacks are written back.
    const auto toWrite = [&f] {
        std::vector<KeyValue> keys;
        for (const Pending &p : f.pending)
            if (p.changed || !f.stored(p.section, p.key)) keys.push_back({p.section, p.key, p.text});
        return keys;
    };
    if (toWrite().empty() && f.known == Known::Profiles &&
        ini::stampOf(QFile::encodeName(filePath(application))) == f.stamp)
        return true;

    const QString path = filePath(application);
    // A pipe, a device, a folder or a link loop at the path is never touched, not even by a lock file
    // beside it.
    struct stat info = {};
    const QByteArray pathName = QFile::encodeName(path);
    if (::stat(pathName.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return failed(application, QStringLiteral("it is not a regular file"));
    } else if (const int error = errno; error != ENOENT && error != ENOTDIR) {
        // Also a folder on the way that may not be searched: the file cannot be looked at.
        return failed(application,
                      error == ELOOP
                          ? QStringLiteral("it is a loop of symbolic links")
                          : QStringLiteral("the file cannot be reached (%1)").arg(ini::errorText(error)));
    }
    if (!QDir().mkpath(folder_)) return failed(application, QStringLiteral("its folder cannot be made"));
    const QByteArray finalName = ini::finalFileName(path);
    const SaveLock lock(finalName, deadline, ini::WaitClock(waits_.clock));
    if (!lock.held()) return failed(application, lock.failure());
    ini::removeLeftovers(finalName);

    // The file as it is now: another copy may have saved since it was read. Unless it has been
    // replaced or changed since, it is the one this run knows, and is not read again.
    if (f.known == Known::Unreadable || ini::stampOf(finalName) != f.stamp) {
        const ini::ReadResult read = f.read(finalName);
        if (read.state == OnDisk::Untouchable)
            return failed(application,
                          read.error
                              ? QStringLiteral("the file cannot be read (%1)").arg(ini::errorText(read.error))
                              : QStringLiteral("it is not a regular file"));
    }
    const std::vector<KeyValue> keys = toWrite();
    if (keys.empty()) return true;
    if (!f.parsed) {
        f.table.read(f.raw);
        f.written.clear();
        f.parsed = true;
    }
    // A file too large to be read back would hide every profile at the next start: a change that would
    // take it past the bound is left out, and every other one is stored.
    ini::Fitted fit{keys, {}};
    if (ini::editedSize(f.raw, f.table, keys) > kMaxReadSize) {
        fit = ini::fitted(f.raw, f.table, keys, kMaxReadSize);
        if (fit.kept.empty()) return tooLarge(application, f, fit);
    }
    const QByteArray text = ini::edited(f.raw, f.table, fit.kept);
    if (f.known == Known::Profiles && text == f.raw) return fit.left.empty() || tooLarge(application, f, fit);
    // A file the user has made read-only is left as it is. Its mode tells it also where the process
    // may write it all the same (as root, who passes every access check).
    if (f.known != Known::Missing) {
        const int denied = ini::writeDenied(finalName);
        if (denied)
            return failed(
                application,
                denied == EACCES
                    ? QStringLiteral("the file is read-only")
                    : QStringLiteral("the file cannot be written (%1)").arg(ini::errorText(denied)));
    }
    SetAside aside;
    const bool setAsideFirst = f.known == Known::Unreadable;
    if (setAsideFirst) {
        aside = ini::setAside(finalName);
        if (aside.name.isEmpty())
            return failed(application, QStringLiteral("the unreadable file cannot be kept beside it (%1)")
                                           .arg(ini::errorText(aside.error)));
    }
    if (const QString failure = ini::replaceFile(finalName, text); !failure.isEmpty()) {
        if (setAsideFirst) ini::undoSetAside(finalName, aside);
        return failed(application, failure);
    }
    // The table is parsed again only when a later save has to edit the new text.
    if (f.known != Known::Profiles) {
        f.table = Table();
        f.written.clear();
    }
    f.known = Known::Profiles;
    f.raw = text;
    f.stamp = ini::stampOf(finalName);
    f.parsed = false;
    for (const KeyValue &k : fit.kept)
        f.written[{k.section, k.key}] = k.value;
    return fit.left.empty() || tooLarge(application, f, fit);
}

bool IniSettingsStore::tooLarge(const QString &application, File &f, const ini::Fitted &fit) {
    // The keys left out stay unsaved, to be tried again at the next save; those stored are done.
    std::set<std::pair<QString, QString>> left;
    QString names;
    for (std::size_t i = 0; i < fit.left.size(); ++i) {
        const KeyValue &k = fit.left[i];
        left.insert({k.section, k.key});
        names += i > 0 && k.section == fit.left[i - 1].section ? QStringLiteral(", %1").arg(k.key)
                 : i > 0 ? QStringLiteral("; [%1] %2").arg(k.section, k.key)
                         : QStringLiteral("[%1] %2").arg(k.section, k.key);
    }
    std::vector<Pending> pending;
    f.set.clear();
    for (Pending &p : f.pending)
        if (left.count({p.section, p.key})) {
            f.set[{p.section, p.key}] = pending.size();
            pending.push_back(std::move(p));
        }
    f.pending = std::move(pending);
    // The line names only what is left out, so the close's saves, which store the rest first, say the
    // same line once.
    return failed(
        application,
        QStringLiteral("it would grow past %1 bytes, the largest file the game reads; not stored: %2")
            .arg(kMaxReadSize)
            .arg(names));
}

} // namespace tarvos::platform
