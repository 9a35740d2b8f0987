#include "platform/qt_settings.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/ini_file_safety.h"
#include "platform/ini_table.h"

namespace tarvos::platform {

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
};

} // namespace

struct IniSettingsStore::File {
    Table table;                                            // the file as last read
    std::vector<Pending> pending;                           // in the order first set
    std::map<std::pair<QString, QString>, std::size_t> set; // section, key -> place in pending
};

QByteArray IniSettingsStore::serialize(const std::vector<Section> &sections) {
    std::vector<KeyValue> keys;
    for (const Section &section : sections)
        for (const auto &[key, value] : section.entries)
            keys.push_back({section.name, key, value});
    return ini::edited(QByteArray(), Table(), keys);
}

std::vector<IniSettingsStore::Section> IniSettingsStore::parse(const QByteArray &text) {
    Table table;
    std::vector<Section> sections;
    if (!table.read(text)) return sections;
    for (const auto &block : table.sections) {
        Section &section = sections.emplace_back(Section{block.name, {}});
        for (const auto &entry : block.entries)
            section.entries.emplace_back(entry.key, entry.value);
    }
    return sections;
}

IniSettingsStore::IniSettingsStore(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

IniSettingsStore::~IniSettingsStore() {
    flush();
}

QString IniSettingsStore::filePath(const QString &application) const {
    return QDir(folder_).filePath(application + QStringLiteral(".ini"));
}

IniSettingsStore::File &IniSettingsStore::file(const QString &application) const {
    auto [it, added] = files_.try_emplace(application);
    if (added) {
        it->second = std::make_unique<File>();
        QByteArray bytes;
        Table &table = it->second->table;
        // A file that cannot be read as profiles reads as nothing stored.
        if (ini::readSettingsFile(QFile::encodeName(filePath(application)), kMaxFileSize, bytes) !=
                OnDisk::Read ||
            !table.read(bytes) || !table.usable())
            table = Table();
    }
    return *it->second;
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key) const {
    const File &f = file(application);
    const auto set = f.set.find({section, key});
    if (set != f.set.end()) return f.pending[set->second].text;
    const Table::Entry *found = f.table.find(section, key);
    return found ? found->value : QString();
}

void IniSettingsStore::setValue(const QString &application, const QString &section, const QString &key,
                                const QString &text) {
    // An empty application, section or key has no place in a file; the write is dropped, like any
    // failed write.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    File &f = file(application);
    // Also a value that is unchanged here is saved: another copy may have stored another one since,
    // and the last save of a key wins.
    const auto [set, added] = f.set.try_emplace({section, key}, f.pending.size());
    if (added)
        f.pending.push_back({section, key, text});
    else
        f.pending[set->second].text = text;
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

void IniSettingsStore::flush() {
    for (auto &[application, owned] : files_) {
        File &f = *owned;
        // A failure keeps the keys in memory and marked for the next try.
        if (!f.pending.empty() && save(application, f)) {
            f.pending.clear();
            f.set.clear();
        }
    }
}

bool IniSettingsStore::save(const QString &application, File &f) {
    const QString path = filePath(application);
    // A pipe, a device, a folder or a link loop at the path is never touched, not even by a lock file
    // beside it.
    struct stat info = {};
    const QByteArray pathName = QFile::encodeName(path);
    if (::stat(pathName.constData(), &info) == 0 ? !S_ISREG(info.st_mode)
                                                 : errno != ENOENT && errno != ENOTDIR)
        return false;
    QDir().mkpath(folder_);
    const QByteArray finalName = ini::finalFileName(path);
    const SaveLock lock(finalName);
    if (!lock.held()) return false;
    ini::removeLeftovers(finalName);

    // The file as it is now: another copy may have saved since it was read.
    QByteArray raw;
    const OnDisk state = ini::readSettingsFile(finalName, kMaxFileSize, raw);
    if (state == OnDisk::Untouchable) return false;
    Table now;
    const bool readable = state == OnDisk::Read && now.read(raw) && now.usable();
    const bool setAsideFirst = state != OnDisk::Missing && !readable;
    if (!readable) {
        raw.clear();
        now = Table();
    }
    std::vector<KeyValue> keys;
    keys.reserve(f.pending.size());
    for (const Pending &p : f.pending)
        keys.push_back({p.section, p.key, p.text});
    const QByteArray text = ini::edited(raw, now, keys);
    // A file too large to be read back would hide every profile at the next start.
    if (text.size() > kMaxFileSize) return false;
    if (readable && text == raw) {
        f.table = std::move(now);
        return true;
    }
    SetAside aside;
    if (setAsideFirst) {
        aside = ini::setAside(finalName);
        if (aside.name.isEmpty()) return false;
    }
    if (!ini::replaceFile(finalName, text)) {
        if (setAsideFirst) ini::undoSetAside(finalName, aside);
        return false;
    }
    f.table.read(text);
    return true;
}

} // namespace tarvos::platform