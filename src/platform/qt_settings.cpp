#include "platform/qt_settings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>

namespace tarvos::platform {

namespace {

// Section and key names: every byte of their UTF-8 form outside [A-Za-z0-9_.-] and the inner blank is
// written as %XX, so no name can be taken for INI syntax ("=", "[", "]", ";", line breaks, edge blanks).
bool plainNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

QByteArray encodeName(const QString &name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool innerBlank = c == ' ' && i > 0 && i + 1 < utf8.size();
        if (plainNameByte(c) || innerBlank) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

QString decodeName(QByteArrayView text) {
    if (!text.contains('%')) return QString::fromUtf8(text);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toByteArray()));
}

// Values: backslash escapes for the backslash, the double quote and control characters; a value with
// blanks at either end, or one that starts with a quote, is wrapped in double quotes.
QByteArray encodeValue(const QString &value) {
    QByteArray out;
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                out += "\\x";
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    if (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')) out = '"' + out + '"';
    return out;
}

QString decodeValue(QByteArrayView text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.sliced(1, text.size() - 2);
    if (!text.contains('\\')) return QString::fromUtf8(text);
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            bool ok = false;
            const int code =
                text.sliced(i + 1, std::min<qsizetype>(2, text.size() - i - 1)).toByteArray().toInt(&ok, 16);
            if (ok && i + 2 < text.size()) {
                out += static_cast<char>(code);
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        }
        default:
            out += e; // \\ and \" and anything unknown: the character itself
        }
    }
    return QString::fromUtf8(out);
}

// The text of a settings file as UTF-8: a byte order mark of UTF-8 is dropped, one of UTF-16 (as a
// Windows editor saves the file) turns the rest into UTF-8.
QByteArray utf8Text(const QByteArray &raw) {
    if (raw.startsWith("\xEF\xBB\xBF")) return raw.mid(3);
    const auto fromUtf16 = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        return QString(decoder(QByteArrayView(raw).sliced(2))).toUtf8();
    };
    if (raw.startsWith("\xFF\xFE")) return fromUtf16(QStringConverter::Utf16LE);
    if (raw.startsWith("\xFE\xFF")) return fromUtf16(QStringConverter::Utf16BE);
    return raw;
}

enum class OnDisk { Missing, Read, Unreadable };

// Reads a settings file: only a regular file, and at most kMaxFileSize bytes of it. A named pipe, a
// device, a folder or a larger file is Unreadable, and nothing here waits on it.
OnDisk readSettingsFile(const QString &path, QByteArray &bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? OnDisk::Missing : OnDisk::Unreadable;
    const qint64 limit = IniSettingsStore::kMaxFileSize;
    if (!S_ISREG(info.st_mode) || info.st_size > limit) return OnDisk::Unreadable;
    // Should the path be swapped for a pipe after the check, the open does not wait for a writer, and
    // the check on the opened file turns it away.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OnDisk::Missing : OnDisk::Unreadable;
    OnDisk result = OnDisk::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result = OnDisk::Unreadable;
    // A file that grows while it is read still ends at the limit: one byte more marks it too large.
    qsizetype size = 0;
    bytes.resize(std::min<qint64>(std::max<qint64>(info.st_size, 4095), limit) + 1);
    while (result == OnDisk::Read) {
        if (size == bytes.size()) {
            if (size > limit) {
                result = OnDisk::Unreadable;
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
            result = OnDisk::Unreadable;
        }
    }
    ::close(fd);
    bytes.resize(result == OnDisk::Read ? size : 0);
    return result;
}

bool writeAll(int fd, const QByteArray &text) {
    const char *next = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        next += written;
        left -= written;
    }
    return true;
}

// Replaces the file at path with text, or leaves it exactly as it was. The whole text goes to a new
// file beside it and is synced to disk, every step checked; only then is it renamed over the old one,
// so a full disk or a write error can never leave a shortened or empty file in its place. A symbolic
// link is kept: the file it points at is replaced.
bool replaceFile(const QString &path, const QByteArray &text) {
    QFileInfo target(path);
    for (int depth = 0; target.isSymLink() && depth < 32; ++depth)
        target.setFile(target.symLinkTarget());
    const QByteArray finalName = QFile::encodeName(target.filePath());
    struct stat old = {};
    const bool replacing = ::stat(finalName.constData(), &old) == 0;

    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        tempName = finalName + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36);
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777); // the profile keeps its permissions
    bool whole = writeAll(fd, text) && ::fsync(fd) == 0;
    whole = ::close(fd) == 0 && whole;
    if (!whole || ::rename(tempName.constData(), finalName.constData()) != 0) {
        ::unlink(tempName.constData());
        return false;
    }
    // The new name reaches the disk with its folder. The old file is gone by now, so a failure here
    // changes nothing.
    const int folder =
        ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace

const QString *IniSettingsStore::Table::find(const QString &section, const QString &key) const {
    const auto s = sectionIndex.constFind(section);
    if (s == sectionIndex.constEnd()) return nullptr;
    const auto k = keyIndex.constFind(KeyName{*s, key});
    if (k == keyIndex.constEnd()) return nullptr;
    return &sections[*s].entries[*k].second;
}

std::size_t IniSettingsStore::Table::sectionAt(const QString &name) {
    const auto s = sectionIndex.constFind(name);
    if (s != sectionIndex.constEnd()) return *s;
    sections.push_back(Section{name, {}});
    return sectionIndex[name] = sections.size() - 1;
}

std::pair<QString *, bool> IniSettingsStore::Table::entry(std::size_t s, const QString &key) {
    auto &entries = sections[s].entries;
    KeyName name{s, key};
    const auto k = keyIndex.constFind(name);
    if (k != keyIndex.constEnd()) return {&entries[*k].second, false};
    keyIndex.emplace(std::move(name), entries.size());
    entries.emplace_back(key, QString());
    return {&entries.back().second, true};
}

QByteArray IniSettingsStore::serialize(const std::vector<Section> &sections) {
    QByteArray out;
    for (const Section &section : sections) {
        if (!out.isEmpty()) out += '\n';
        out += '[' + encodeName(section.name) + "]\n";
        for (const auto &[key, value] : section.entries)
            out += encodeName(key) + '=' + encodeValue(value) + '\n';
    }
    return out;
}

std::vector<IniSettingsStore::Section> IniSettingsStore::parse(const QByteArray &text) {
    return parseTable(text).sections;
}

IniSettingsStore::Table IniSettingsStore::parseTable(const QByteArray &text, bool *anyText) {
    Table table;
    std::optional<std::size_t> current;
    const QByteArray body = utf8Text(text);
    const QByteArrayView all(body);
    if (anyText) *anyText = false;
    // Lines end at CR LF, LF or a lone CR.
    for (qsizetype start = 0, end = 0; start < all.size(); start = end + 1) {
        end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        const QByteArrayView line = all.sliced(start, end - start).trimmed();
        if (line.isEmpty()) continue;
        if (anyText) *anyText = true;
        if (line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            current = table.sectionAt(
                decodeName(line.sliced(1, close < 0 ? line.size() - 1 : close - 1).trimmed()));
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!current || eq <= 0) continue; // a line outside any section, or without a key, is ignored
        // A key given twice keeps its first value.
        const auto [value, added] = table.entry(*current, decodeName(line.first(eq).trimmed()));
        if (added) *value = decodeValue(line.sliced(eq + 1));
    }
    return table;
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
        File &f = it->second;
        QByteArray bytes;
        const OnDisk state = readSettingsFile(filePath(application), bytes);
        bool anyText = false;
        if (state == OnDisk::Read) f.table = parseTable(bytes, &anyText);
        // A file with text in it but not one section that can be read may still be someone's
        // profiles in a form this store does not know: it is treated as one that cannot be read.
        f.unreadable = state == OnDisk::Unreadable || (anyText && f.table.sections.empty());
    }
    return it->second;
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key) const {
    const QString *found = file(application).table.find(section, key);
    return found ? *found : QString();
}

void IniSettingsStore::setValue(const QString &application, const QString &section, const QString &key,
                                const QString &text) {
    // An empty application, section or key has no place in a file; the write is dropped, like any
    // failed write.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    File &f = file(application);
    const auto [value, added] = f.table.entry(f.table.sectionAt(section), key);
    if (!added && *value == text) return;
    *value = text;
    f.dirty = true;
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
    for (auto &[application, f] : files_) {
        // A file that could not be read holds the other players' profiles: writing only what this run
        // knows would wipe them, so its writes fail instead (kept in memory for this run).
        if (!f.dirty || f.unreadable) continue;
        const QByteArray text = serialize(f.table.sections);
        // A file too large to be read back would hide every profile at the next start.
        if (text.size() > kMaxFileSize) continue;
        QDir().mkpath(folder_);
        // A failure keeps the values in memory and marked for the next try.
        if (replaceFile(filePath(application), text)) f.dirty = false;
    }
}

} // namespace tarvos::platform
