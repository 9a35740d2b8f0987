// The table of a settings file's lines: what its sections and keys hold and where each value stands in
// its bytes, and the file's bytes with keys set, every other byte kept.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "platform/store/ini_encoding.h"

namespace tarvos::platform::ini {

// A file's text as read: its encoding, its sections and where each value stands in its bytes.
struct Table {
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
    qsizetype textEnd = 0;       // just past the text: the file's end, but for a stray odd byte of UTF-16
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
    QByteArray encoded(const QByteArray &utf8) const { return encodedIn(form, utf8); }

private:
    // One line, its text as UTF-8; at(i) is the place in the file of byte i of the text.
    template <class At>
    void line(QByteArrayView text, const At &at, qsizetype next, bool broken,
              std::optional<std::size_t> &current);
};

// One key to set: its section, its name and its new value.
struct KeyValue {
    QString section;
    QString key;
    QString value;
};

// The file's bytes with the given keys set: a key that is there has its value replaced where it
// stands (the rest of its line kept), a new key goes after the last line of its section that is not
// blank or a comment (so the blank lines and comments before the next section stay before it), a new
// section at the end of the file after a blank line. Every other byte stays as it was.
QByteArray edited(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys);

} // namespace tarvos::platform::ini
