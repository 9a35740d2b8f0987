// The table of a settings file's lines: what its sections and keys hold and where each value stands in
// its bytes, and the file's bytes with keys set, every other byte kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/store/ini_encoding.h"

namespace tarvos::platform::ini {

// A file's text as read: its encoding, its sections and where each value stands in its bytes. The
// table is flat: it points into the file's bytes (of UTF-16, into their UTF-8 form) and holds only the
// names that need decoding, so it costs a few times the file's size at most and is read in one pass;
// values are decoded from the file's bytes when asked for. Places are 32-bit: it is meant for the
// store's bounded files, a few MiB at most.
class Table {
public:
    // A name's bytes as UTF-8: in the text as it stands, or (kDecoded set in from) decoded in names_.
    struct Span {
        std::uint32_t from = 0, size = 0;
    };
    static constexpr std::uint32_t kDecoded = 1u << 31;
    struct Entry {
        std::uint32_t section = 0;                // place in sections()
        Span key;                                 // the key's name
        std::uint32_t valueFrom = 0, valueTo = 0; // the value's bytes in the file (blanks around it left out)
    };
    struct Block {
        Span name;
        std::uint32_t end = 0; // just past the section's last line that is not blank or a comment
        bool ended = true;     // that line has a line break
    };

    Form form;
    QByteArray lineBreak = "\n"; // the file's first line break, for new lines
    qsizetype textEnd = 0;       // just past the text: the file's end, but for a stray odd byte of UTF-16
    bool anyText = false;        // a line that is not blank
    bool lastLineBlank = true;   // the last line is blank, or there is none
    bool endsWithBreak = true;   // the file ends with a line break, or is empty

    // False for bytes that cannot be read as text (a NUL byte).
    bool read(const QByteArray &raw);
    // Usable as profiles: text with at least one section, or no text at all.
    bool usable() const { return !anyText || !sections_.empty(); }
    // The place of a section in sections(), if the file has it.
    std::optional<std::size_t> section(const QString &name) const;
    const Entry *find(const QString &section, const QString &key) const;
    // Sections in the order of their first lines, and every key (the first of a key given twice) in
    // file order.
    const std::vector<Block> &sections() const { return sections_; }
    // Only the tests list every key (tests/support/ini_text.cpp): they read a whole file through this
    // table rather than through a reader of their own, so what they find is what the store finds.
    const std::vector<Entry> &entries() const { return entries_; }
    QString name(const Block &block) const { return name(block.name); }
    QString key(const Entry &entry) const { return name(entry.key); }
    QString value(const Entry &entry) const;
    // New text in the file's encoding.
    QByteArray encoded(const QByteArray &utf8) const { return encodedIn(form, utf8); }

private:
    // The tests' view of where names start their probes, so that they can make names meet there (a
    // lookup has to tell them apart by more than their hashes).
    friend struct TableProbe;
    // Where a name stands in an index, or would go, and the bits of its hash that its cell holds.
    struct Slot {
        std::size_t at = 0;
        std::uint32_t tag = 0;
    };
    // Places in sections_ or entries_, open-addressed by the hash of their names; a cell is 0 when
    // empty, else the place + 1 in the bits of placeMask and bits of the name's hash in the others.
    // The cells come zeroed from calloc, so the pages of a large index that no name falls in cost no
    // memory.
    struct Index {
        struct Free {
            void operator()(std::uint32_t *cells) const { std::free(cells); }
        };
        std::unique_ptr<std::uint32_t[], Free> cells;
        std::size_t size = 0; // a power of two, or 0
        std::uint32_t placeMask = ~std::uint32_t(0);
        bool empty() const { return size == 0; }
        // The cell where a name's probe starts.
        std::size_t home(std::size_t hash) const { return hash & (size - 1); }
        std::uint32_t tagOf(std::size_t hash) const { return std::uint32_t(hash >> 32) & ~placeMask; }
        // The place + 1 in a slot; 0 when it is empty.
        std::uint32_t place(Slot slot) const { return cells[slot.at] & placeMask; }
        void put(Slot slot, std::uint32_t place) { cells[slot.at] = slot.tag | (place + 1); }
    };
    // One line of the text as UTF-8; file(i) is the place in the file of byte i of the line.
    template <class File>
    void line(QByteArrayView text, const File &file, qsizetype next, bool broken,
              std::optional<std::uint32_t> &current);
    // A name as read: where it stands in text_, or, when it is not plain ASCII as it stands, its
    // decoded form appended to names_.
    Span addName(QByteArrayView text);
    QByteArrayView bytes(Span span) const {
        return span.from & kDecoded ? QByteArrayView(names_).sliced(span.from & ~kDecoded, span.size)
                                    : QByteArrayView(text_).sliced(span.from, span.size);
    }
    QString name(Span span) const { return utf8Text(bytes(span)); }
    std::size_t sectionHash(QByteArrayView name) const;
    std::size_t keyHash(std::uint32_t section, QByteArrayView key) const;
    // The slot of the section or key with the given name: where it stands, or the empty cell where it
    // would go.
    Slot sectionSlot(QByteArrayView name) const;
    Slot keySlot(std::uint32_t section, QByteArrayView key) const;
    // Makes an index empty, with room for the given number of places (read() knows how many at most).
    static void reserve(Index &index, std::size_t places);

    QByteArray raw_;   // the file's bytes (shared, not copied)
    QByteArray text_;  // its text as UTF-8: raw_ itself, or the UTF-8 form of UTF-16
    QByteArray names_; // the names that are not plain ASCII as they stand, decoded
    std::vector<Block> sections_;
    std::vector<Entry> entries_;
    Index sectionIndex_, keyIndex_;
    std::size_t seed_ = 0;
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
// The size of that text, without making it.
qsizetype editedSize(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys);

// The keys whose edits keep the file within limit bytes, and those left out. Every key whose value
// takes no more bytes than before is kept, so no change that the file has room for is lost to one
// that grows it; then each other key in the order of the file's keys (a key the file lacks where its
// line would go: at the end of its section, or in a new section at the end of the file) is kept
// while the file stays within the limit. kept is in the order given, left in the file's order.
struct Fitted {
    std::vector<KeyValue> kept, left;
};
Fitted fitted(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys, qsizetype limit);

} // namespace tarvos::platform::ini
