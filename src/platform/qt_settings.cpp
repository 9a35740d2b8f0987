#include "platform/qt_settings.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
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

QString decodeName(const QByteArray &text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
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

QString decodeValue(QByteArray text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.mid(1, text.size() - 2);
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
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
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

} // namespace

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
    std::vector<Section> sections;
    Section *current = nullptr;
    // A file saved by an editor that puts a byte order mark first still starts with its first section.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    for (QByteArray line : body.split('\n')) {
        line = line.trimmed(); // also drops the CR of a file saved with CR LF line ends
        if (line.isEmpty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const qsizetype end = line.indexOf(']');
            const QString name = decodeName(line.mid(1, end < 0 ? -1 : end - 1).trimmed());
            auto found = std::find_if(sections.begin(), sections.end(),
                                      [&](const Section &s) { return s.name == name; });
            current = found != sections.end() ? &*found : &sections.emplace_back(Section{name, {}});
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!current || eq <= 0) continue; // a line outside any section, or without a key, is ignored
        const QString key = decodeName(line.left(eq).trimmed());
        auto &entries = current->entries;
        // A key given twice keeps its first value.
        if (std::none_of(entries.begin(), entries.end(), [&](const auto &e) { return e.first == key; }))
            entries.emplace_back(key, decodeValue(line.mid(eq + 1)));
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
        QFile disk(filePath(application));
        if (disk.open(QIODevice::ReadOnly)) {
            const QByteArray text = disk.readAll();
            if (disk.error() == QFileDevice::NoError)
                it->second.sections = parse(text);
            else
                it->second.unreadable = true;
        } else if (disk.exists()) {
            it->second.unreadable = true;
        }
    }
    return it->second;
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key) const {
    const File &f = file(application);
    for (const Section &s : f.sections) {
        if (s.name != section) continue;
        for (const auto &[k, v] : s.entries)
            if (k == key) return v;
    }
    return {};
}

void IniSettingsStore::setValue(const QString &application, const QString &section, const QString &key,
                                const QString &text) {
    // An empty application, section or key has no place in a file; the write is dropped, like any
    // failed write.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    File &f = file(application);
    auto s = std::find_if(f.sections.begin(), f.sections.end(),
                          [&](const Section &x) { return x.name == section; });
    if (s == f.sections.end()) s = f.sections.insert(f.sections.end(), Section{section, {}});
    auto e =
        std::find_if(s->entries.begin(), s->entries.end(), [&](const auto &x) { return x.first == key; });
    if (e == s->entries.end()) {
        s->entries.emplace_back(key, text);
    } else if (e->second == text) {
        return;
    } else {
        e->second = text;
    }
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
        QDir().mkpath(folder_);
        // Written to a temporary file and renamed over the old one: an interrupted write never leaves
        // half a profile behind. A failure keeps the values in memory and marked for the next try.
        QSaveFile out(filePath(application));
        if (out.open(QIODevice::WriteOnly) && out.write(serialize(f.sections)) >= 0 && out.commit())
            f.dirty = false;
    }
}

} // namespace tarvos::platform
