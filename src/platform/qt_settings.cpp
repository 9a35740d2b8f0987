#include "platform/qt_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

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

// Values. The store writes a value that needs an escape (a backslash, a double quote, a control
// character) or has blanks at either end wrapped in double quotes, with backslash escapes inside:
// \\ \" \n \r \t and \xHH. Reading, only a value wrapped in double quotes has escapes; any other
// backslash stands for itself, so a hand-written Bob\Smith or C:\new\tmp reads as it stands. Files of
// earlier versions of the game hold unquoted values with \\ and \" (a name holding a backslash or a
// quote); these two are still read as one character in an unquoted value.
bool needsQuotes(const QByteArray &utf8) {
    if (utf8.isEmpty()) return false;
    if (utf8.front() == ' ' || utf8.back() == ' ') return true;
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        return c == '\\' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

QByteArray encodeValue(const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    if (!needsQuotes(utf8)) return utf8;
    QByteArray out = "\"";
    for (const char c : utf8) {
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
    return out + '"';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// quoted: the whole escape set; otherwise only \\ and \". Any other backslash is kept as it stands.
QString unescape(QByteArrayView text, bool quoted) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char e = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && (e == '\\' || e == '"')) {
            out += e;
            ++i;
        } else if (c == '\\' && quoted && (e == 'n' || e == 'r' || e == 't')) {
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
            ++i;
        } else if (c == '\\' && quoted && e == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 &&
                   hexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            i += 3;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

QString decodeValue(QByteArrayView text) {
    text = text.trimmed();
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted) text = text.sliced(1, text.size() - 2);
    if (!text.contains('\\')) return QString::fromUtf8(text);
    return unescape(text, quoted);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

enum class Encoding { Utf8, Utf16LE, Utf16BE };

// How a file's bytes hold its text: UTF-8 (a byte order mark of it is kept as it stands) or UTF-16 in
// either byte order, with a byte order mark or without one, as a Windows editor may save it. Without a
// mark, UTF-16 shows as a NUL byte beside the first character (every line starts with an ASCII
// character). Any other NUL byte makes the file one that cannot be read.
struct Form {
    Encoding encoding = Encoding::Utf8;
    qsizetype bom = 0; // bytes of the byte order mark
    bool readable = true;
};

Form formOf(const QByteArray &raw) {
    if (raw.startsWith("\xEF\xBB\xBF")) return {Encoding::Utf8, 3, !raw.contains('\0')};
    if (raw.startsWith("\xFF\xFE")) return {Encoding::Utf16LE, 2, true};
    if (raw.startsWith("\xFE\xFF")) return {Encoding::Utf16BE, 2, true};
    if (!raw.contains('\0')) return {};
    if (raw.size() % 2 == 0 && raw[0] != '\0' && raw[1] == '\0') return {Encoding::Utf16LE, 0, true};
    if (raw.size() % 2 == 0 && raw[0] == '\0' && raw[1] != '\0') return {Encoding::Utf16BE, 0, true};
    return {Encoding::Utf8, 0, false};
}

// The code units of a UTF-16 body, one QChar each, unchecked, so that a place in the text is a place
// in the bytes. A trailing odd byte is left out of the text (and kept in the bytes).
QString utf16Units(const QByteArray &raw, const Form &form) {
    const qsizetype units = (raw.size() - form.bom) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData()) + form.bom;
    const bool little = form.encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = bytes[2 * i], b = bytes[2 * i + 1];
        text[i] = QChar(little ? char16_t(a | b << 8) : char16_t(b | a << 8));
    }
    return text;
}

enum class OnDisk { Missing, Read, TooLarge, Untouchable };

// Reads a settings file: only a regular file, and at most kMaxFileSize bytes of it. A named pipe, a
// device, a folder, a link loop or a file that cannot be opened is Untouchable, and nothing here waits
// on it; a larger regular file is TooLarge.
OnDisk readSettingsFile(const QByteArray &name, QByteArray &bytes) {
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? OnDisk::Missing : OnDisk::Untouchable;
    const qint64 limit = IniSettingsStore::kMaxFileSize;
    if (!S_ISREG(info.st_mode)) return OnDisk::Untouchable;
    if (info.st_size > limit) return OnDisk::TooLarge;
    // Should the path be swapped for a pipe after the check, the open does not wait for a writer, and
    // the check on the opened file turns it away.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OnDisk::Missing : OnDisk::Untouchable;
    OnDisk result = OnDisk::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result = OnDisk::Untouchable;
    // A file that grows while it is read still ends at the limit: one byte more marks it too large.
    qsizetype size = 0;
    bytes.resize(std::min<qint64>(std::max<qint64>(info.st_size, 4095), limit) + 1);
    while (result == OnDisk::Read) {
        if (size == bytes.size()) {
            if (size > limit) {
                result = OnDisk::TooLarge;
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
            result = OnDisk::Untouchable;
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
    if (name.size() != prefix.size() + kTempRandom || !name.startsWith(prefix)) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// A save killed between creating its temporary file and the rename leaves the file behind. Only a save
// holding the lock calls this, so no other copy is in the middle of a save of its own.
void removeLeftovers(const QByteArray &finalName) {
    const auto [folder, base] = splitPath(finalName);
    const QByteArray prefix = base + kTempInfix;
    DIR *dir = ::opendir(folder.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTempName(entry->d_name, prefix)) continue;
        struct stat info = {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Replaces the file finalName with text, or leaves it exactly as it was. The whole text goes to a new
// file beside it and is synced to disk, every step checked; only then is it renamed over the old one,
// so a full disk or a write error can never leave a shortened or empty file in its place.
bool replaceFile(const QByteArray &finalName, const QByteArray &text) {
    struct stat old = {};
    const bool replacing = ::stat(finalName.constData(), &old) == 0;

    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        tempName = finalName + kTempInfix;
        for (int i = 0; i < kTempRandom; ++i)
            tempName += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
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
    const int folder = ::open(splitPath(finalName).first.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The file a path names: a symbolic link is followed to the file it points at, which a save replaces,
// so the link stays a link.
QByteArray finalFileName(const QString &path) {
    QFileInfo target(path);
    for (int depth = 0; target.isSymLink() && depth < 32; ++depth)
        target.setFile(target.symLinkTarget());
    return QFile::encodeName(target.absoluteFilePath());
}

// The exclusive lock of one settings file, held by one save at a time across every copy of the game:
// a lock on FILE.lock beside it (the file itself is replaced by every save, so it cannot carry the
// lock). A copy that holds it for long is waited for a few seconds; then the save fails and is tried
// again at the next one.
class SaveLock {
public:
    explicit SaveLock(const QByteArray &finalName) {
        const QByteArray name = finalName + ".lock";
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
        if (fd_ < 0 && errno == EACCES) fd_ = ::open(name.constData(), O_RDONLY | flags);
        struct stat info = {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
        for (int waitedMs = 0;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK || waitedMs >= kWaitMs) return;
            ::usleep(5000);
            waitedMs += 5;
        }
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_); // ends the lock
    }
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
// file system without hard links it is moved. Returns the name, empty when it could not be kept.
struct SetAside {
    QByteArray name;
    bool moved = false; // moved, not linked
};

SetAside setAside(const QByteArray &finalName) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    const QByteArray base = finalName + ".unreadable-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        const QByteArray name = n == 1 ? base : base + '-' + QByteArray::number(n);
        if (::link(finalName.constData(), name.constData()) == 0) return {name, false};
        if (errno == EEXIST) continue;
        if (::renameat2(AT_FDCWD, finalName.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
            return {name, true};
        if (errno != EEXIST) return {};
    }
    return {};
}

// Takes a set-aside name back when the new file could not be written: the old file is as it was.
void undoSetAside(const QByteArray &finalName, const SetAside &aside) {
    if (aside.moved)
        ::renameat2(AT_FDCWD, aside.name.constData(), AT_FDCWD, finalName.constData(), RENAME_NOREPLACE);
    else
        ::unlink(aside.name.constData());
}

} // namespace

struct IniSettingsStore::Table {
    struct Entry {
        QString key;
        QString value;
        qsizetype valueFrom = 0, valueTo = 0; // the value's bytes in the file (blanks around it left out)
    };
    struct Block {
        QString name;
        std::vector<Entry> entries;
        qsizetype end = 0; // just past the section's last line that is not blank or a comment
        bool ended = true; // that line has a line break
    };
    struct KeyName {
        std::size_t section; // place in sections
        QString key;
        bool operator==(const KeyName &) const = default;
        friend std::size_t qHash(const KeyName &k, std::size_t seed) {
            return qHashMulti(seed, k.section, k.key);
        }
    };

    Form form;
    QByteArray lineBreak = "\n"; // the file's first line break, for new lines
    bool anyText = false;        // a line that is not blank
    bool lastLineBlank = true;   // the last line is blank, or there is none
    bool endsWithBreak = true;   // the file ends with a line break, or is empty
    std::vector<Block> sections;
    QHash<QString, std::size_t> sectionIndex; // name -> place in sections
    QHash<KeyName, std::size_t> keyIndex;     // key of a section -> place in its entries

    // False for bytes that cannot be read as text (a NUL byte).
    bool read(const QByteArray &raw);
    // Usable as profiles: text with at least one section, or no text at all.
    bool usable() const { return !anyText || !sections.empty(); }
    const Entry *find(const QString &section, const QString &key) const;
    // New text in the file's encoding.
    QByteArray encoded(const QByteArray &utf8) const;

private:
    // One line, its text as UTF-8; at(i) is the place in the file of byte i of the text.
    template <class At>
    void line(QByteArrayView text, const At &at, qsizetype next, bool broken,
              std::optional<std::size_t> &current);
};

bool IniSettingsStore::Table::read(const QByteArray &raw) {
    *this = Table();
    form = formOf(raw);
    if (!form.readable) return false;
    std::optional<std::size_t> current;
    const auto breakAt = [&](auto &&unit, qsizetype size, qsizetype start, qsizetype &end, qsizetype &next) {
        end = start;
        while (end < size && unit(end) != '\n' && unit(end) != '\r')
            ++end;
        next = end < size && unit(end) == '\r' && end + 1 < size && unit(end + 1) == '\n' ? end + 2
               : end < size                                                               ? end + 1
                                                                                          : end;
    };
    bool firstBreak = true;
    if (form.encoding == Encoding::Utf8) {
        const QByteArrayView all(raw);
        const auto unit = [&](qsizetype i) { return all[i]; };
        for (qsizetype start = form.bom, end = 0, next = 0; start < all.size(); start = next) {
            breakAt(unit, all.size(), start, end, next);
            if (firstBreak && next > end) {
                lineBreak = all.sliced(end, next - end).toByteArray();
                firstBreak = false;
            }
            line(
                all.sliced(start, end - start), [start](qsizetype i) { return start + i; }, next, next > end,
                current);
        }
    } else {
        const QString all = utf16Units(raw, form);
        if (all.contains(QChar(0))) return false;
        const auto unit = [&](qsizetype i) { return all[i].unicode(); };
        const qsizetype bom = form.bom;
        for (qsizetype start = 0, end = 0, next = 0; start < all.size(); start = next) {
            breakAt(unit, all.size(), start, end, next);
            if (firstBreak && next > end) {
                lineBreak = all.sliced(end, next - end).toUtf8();
                firstBreak = false;
            }
            const QByteArray text = all.sliced(start, end - start).toUtf8();
            // Each code unit is one QChar, so the characters before a place in the UTF-8 text count
            // the code units before it.
            const auto at = [&](qsizetype i) {
                return bom + 2 * (start + QString::fromUtf8(QByteArrayView(text).first(i)).size());
            };
            line(text, at, next == all.size() ? raw.size() : bom + 2 * next, next > end, current);
        }
    }
    return true;
}

template <class At>
void IniSettingsStore::Table::line(QByteArrayView text, const At &at, qsizetype next, bool broken,
                                   std::optional<std::size_t> &current) {
    endsWithBreak = broken;
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    lastLineBlank = first == text.size();
    if (lastLineBlank) return;
    anyText = true;
    if (text[first] == ';' || text[first] == '#') return;
    const QByteArrayView trimmed = text.sliced(first).trimmed();
    if (trimmed.front() == '[') {
        const qsizetype close = trimmed.indexOf(']');
        const QString name =
            decodeName(trimmed.sliced(1, close < 0 ? trimmed.size() - 1 : close - 1).trimmed());
        const auto s = sectionIndex.constFind(name);
        if (s != sectionIndex.constEnd()) {
            current = *s;
        } else {
            current = sections.size();
            sectionIndex.insert(name, *current);
            sections.push_back(Block{name, {}, 0, true});
        }
    }
    // A line outside any section is ignored (and kept).
    if (!current) return;
    Block &block = sections[*current];
    block.end = next;
    block.ended = broken;
    const qsizetype eq = trimmed.indexOf('=');
    if (trimmed.front() == '[' || eq <= 0) return; // a line without a key is kept as it stands
    KeyName name{*current, decodeName(trimmed.first(eq).trimmed())};
    // A key given twice keeps its first value.
    if (keyIndex.contains(name)) return;
    qsizetype from = first + eq + 1;
    while (from < text.size() && isBlank(text[from]))
        ++from;
    const qsizetype to = std::max(from, first + trimmed.size());
    keyIndex.insert(name, block.entries.size());
    block.entries.push_back(
        Entry{std::move(name.key), decodeValue(trimmed.sliced(eq + 1)), at(from), at(to)});
}

const IniSettingsStore::Table::Entry *IniSettingsStore::Table::find(const QString &section,
                                                                    const QString &key) const {
    const auto s = sectionIndex.constFind(section);
    if (s == sectionIndex.constEnd()) return nullptr;
    const auto k = keyIndex.constFind(KeyName{*s, key});
    if (k == keyIndex.constEnd()) return nullptr;
    return &sections[*s].entries[*k];
}

QByteArray IniSettingsStore::Table::encoded(const QByteArray &utf8) const {
    if (form.encoding == Encoding::Utf8) return utf8;
    const QString text = QString::fromUtf8(utf8);
    QByteArray out(2 * text.size(), Qt::Uninitialized);
    const bool little = form.encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[2 * i + (little ? 0 : 1)] = char(u & 0xFF);
        out[2 * i + (little ? 1 : 0)] = char(u >> 8);
    }
    return out;
}

namespace {

QByteArray keyLine(const QString &key, const QString &value, const QByteArray &lineBreak) {
    return encodeName(key) + '=' + encodeValue(value) + lineBreak;
}

QByteArray sectionLine(const QString &name, const QByteArray &lineBreak) {
    return '[' + encodeName(name) + ']' + lineBreak;
}

// The file's bytes with the given keys set: a key that is there has its value replaced where it
// stands (the rest of its line kept), a new key goes after the last line of its section that is not
// blank or a comment (so the blank lines and comments before the next section stay before it), a new
// section at the end of the file after a blank line. Every other byte stays as it was.
template <class Keys>
QByteArray edited(const QByteArray &raw, const IniSettingsStore::Table &table, const Keys &keys) {
    struct Edit {
        qsizetype from, to;
        bool insert; // after a replacement that ends at the same place
        QByteArray text;
    };
    std::vector<Edit> edits;
    std::map<std::size_t, QByteArray> added;                 // section -> its new key lines
    std::vector<std::pair<QString, QByteArray>> newSections; // name, key lines
    QHash<QString, std::size_t> newIndex;
    const QByteArray &lineBreak = table.lineBreak;
    for (const auto &[section, key, value] : keys) {
        const auto s = table.sectionIndex.constFind(section);
        if (s == table.sectionIndex.constEnd()) {
            auto n = newIndex.constFind(section);
            if (n == newIndex.constEnd()) {
                n = newIndex.insert(section, newSections.size());
                newSections.emplace_back(section, QByteArray());
            }
            newSections[*n].second += keyLine(key, value, lineBreak);
        } else if (const auto *entry = table.find(section, key)) {
            // An unchanged value keeps its line as it stands, in whatever form it was written.
            if (entry->value != value)
                edits.push_back({entry->valueFrom, entry->valueTo, false, table.encoded(encodeValue(value))});
        } else {
            added[*s] += keyLine(key, value, lineBreak);
        }
    }
    for (const auto &[s, lines] : added) {
        const auto &block = table.sections[s];
        edits.push_back({block.end, block.end, true, table.encoded(block.ended ? lines : lineBreak + lines)});
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.from != b.from ? a.from < b.from : !a.insert && b.insert;
    });
    QByteArray out;
    out.reserve(raw.size() + 256);
    qsizetype at = 0;
    for (const Edit &edit : edits) {
        out += QByteArrayView(raw).sliced(at, edit.from - at);
        out += edit.text;
        at = edit.to;
    }
    out += QByteArrayView(raw).sliced(at);
    bool empty = raw.size() == table.form.bom, ended = table.endsWithBreak, blank = table.lastLineBlank;
    // Keys added to the file's last section end it with their own line break.
    if (!edits.empty() && edits.back().insert && edits.back().to == raw.size()) {
        ended = true;
        blank = false;
    }
    for (const auto &[name, lines] : newSections) {
        QByteArray text;
        if (!empty && !ended) text += lineBreak;
        if (!empty && !blank) text += lineBreak;
        text += sectionLine(name, lineBreak) + lines;
        out += table.encoded(text);
        empty = blank = false;
        ended = true;
    }
    return out;
}

} // namespace

IniSettingsStore::File::File() : table(std::make_unique<Table>()) {}
IniSettingsStore::File::~File() = default;
IniSettingsStore::File::File(File &&) noexcept = default;
IniSettingsStore::File &IniSettingsStore::File::operator=(File &&) noexcept = default;

QByteArray IniSettingsStore::serialize(const std::vector<Section> &sections) {
    std::vector<std::tuple<QString, QString, QString>> keys;
    for (const Section &section : sections)
        for (const auto &[key, value] : section.entries)
            keys.emplace_back(section.name, key, value);
    return edited(QByteArray(), Table(), keys);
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
        QByteArray bytes;
        Table &table = *it->second.table;
        // A file that cannot be read as profiles reads as nothing stored.
        if (readSettingsFile(QFile::encodeName(filePath(application)), bytes) != OnDisk::Read ||
            !table.read(bytes) || !table.usable())
            table = Table();
    }
    return it->second;
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key) const {
    const File &f = file(application);
    const auto set = f.set.find({section, key});
    if (set != f.set.end()) return f.pending[set->second].text;
    const Table::Entry *found = f.table->find(section, key);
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
    for (auto &[application, f] : files_) {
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
    const QByteArray finalName = finalFileName(path);
    const SaveLock lock(finalName);
    if (!lock.held()) return false;
    removeLeftovers(finalName);

    // The file as it is now: another copy may have saved since it was read.
    QByteArray raw;
    const OnDisk state = readSettingsFile(finalName, raw);
    if (state == OnDisk::Untouchable) return false;
    Table now;
    const bool readable = state == OnDisk::Read && now.read(raw) && now.usable();
    const bool setAsideFirst = state != OnDisk::Missing && !readable;
    if (!readable) {
        raw.clear();
        now = Table();
    }
    std::vector<std::tuple<QString, QString, QString>> keys;
    keys.reserve(f.pending.size());
    for (const Pending &p : f.pending)
        keys.emplace_back(p.section, p.key, p.text);
    const QByteArray text = edited(raw, now, keys);
    // A file too large to be read back would hide every profile at the next start.
    if (text.size() > kMaxFileSize) return false;
    if (readable && text == raw) {
        *f.table = std::move(now);
        return true;
    }
    SetAside aside;
    if (setAsideFirst) {
        aside = setAside(finalName);
        if (aside.name.isEmpty()) return false;
    }
    if (!replaceFile(finalName, text)) {
        if (setAsideFirst) undoSetAside(finalName, aside);
        return false;
    }
    f.table->read(text);
    return true;
}

} // namespace tarvos::platform
