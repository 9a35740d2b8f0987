#include "platform/store/ini_table.h"

#include <algorithm>
#include <bit>
#include <map>
#include <new>
#include <utility>

#include <QHash>

#include "platform/store/ini_values.h"

namespace tarvos::platform::ini {

namespace {

// The UTF-16 code units of UTF-8 text: one for every character, two for one beyond the BMP (a byte
// of F0 or more leads its four bytes).
qsizetype unitsOf(QByteArrayView utf8) {
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool isAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

bool Table::read(const QByteArray &raw) {
    *this = Table();
    form = formOf(raw);
    if (!form.readable) return false;
    raw_ = raw;
    seed_ = QHashSeed::globalSeed();
    textEnd = raw.size();
    // The text as UTF-8: the file's own bytes, or those of its UTF-16 code units, each unit one QChar
    // unchecked so that a lone surrogate stays one unit (written as one replacement character).
    text_ = raw;
    qsizetype textStart = form.bom;
    const bool utf16 = form.encoding != Encoding::Utf8;
    if (utf16) {
        const QString units = utf16Units(raw, form);
        if (units.contains(QChar(0))) return false;
        // An odd byte at the end (a line break appended by a tool that knows no UTF-16) is no part of
        // the text: it stays the last byte of the file, and new text goes before it, in step with
        // the code units.
        textEnd = form.bom + 2 * units.size();
        text_ = units.toUtf8();
        textStart = 0;
    }
    const QByteArrayView text = QByteArrayView(text_).sliced(textStart);
    // No line holds more than one section or key, nor a section without a "[" or a key without a "=":
    // room enough for all of them is taken at once, so nothing is copied or hashed again as the table
    // grows (and room never written to costs no memory).
    const auto count = [&](char c) { return std::size_t(std::count(text.begin(), text.end(), c)); };
    const std::size_t lines = count('\n') + count('\r') + 1;
    sections_.reserve(std::min(lines, count('[')));
    entries_.reserve(std::min(lines, count('=')));
    reserve(sectionIndex_, sections_.capacity());
    reserve(keyIndex_, entries_.capacity());
    std::optional<std::uint32_t> current;
    bool firstBreak = true;
    qsizetype unitsBefore = 0; // UTF-16: the code units before the line
    const qsizetype size = text.size();
    for (qsizetype start = 0, next = 0; start < size; start = next) {
        qsizetype end = start;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            ++end;
        next = end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? end + 2
               : end < size                                                               ? end + 1
                                                                                          : end;
        if (firstBreak && next > end) {
            lineBreak = text.sliced(end, next - end).toByteArray();
            firstBreak = false;
        }
        const QByteArrayView lineText = text.sliced(start, end - start);
        if (utf16) {
            const qsizetype lineUnits = unitsBefore;
            unitsBefore += unitsOf(text.sliced(start, next - start));
            line(
                lineText,
                [&](qsizetype i) { return form.bom + 2 * (lineUnits + unitsOf(lineText.first(i))); },
                form.bom + 2 * unitsBefore, next > end, current);
        } else {
            const qsizetype at = form.bom + start;
            line(
                lineText, [at](qsizetype i) { return at + i; }, form.bom + next, next > end, current);
        }
    }
    return true;
}

template <class File>
void Table::line(QByteArrayView text, const File &file, qsizetype next, bool broken,
                 std::optional<std::uint32_t> &current) {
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
        const qsizetype namesBefore = names_.size();
        const Span name = addName(trimmed.sliced(1, close < 0 ? trimmed.size() - 1 : close - 1).trimmed());
        const Slot slot = sectionSlot(bytes(name));
        if (const std::uint32_t place = sectionIndex_.place(slot)) {
            current = place - 1;
            names_.truncate(namesBefore);
        } else {
            current = std::uint32_t(sections_.size());
            sectionIndex_.put(slot, *current);
            sections_.push_back(Block{name, 0, true});
        }
    }
    // A line outside any section is ignored (and kept).
    if (!current) return;
    const qsizetype eq = trimmed.indexOf('=');
    if (trimmed.front() != '[' && eq > 0) {
        const qsizetype namesBefore = names_.size();
        const Span key = addName(trimmed.first(eq).trimmed());
        const Slot slot = keySlot(*current, bytes(key));
        // A key given twice keeps its first value.
        if (keyIndex_.place(slot) != 0) {
            names_.truncate(namesBefore);
        } else {
            qsizetype from = first + eq + 1;
            while (from < text.size() && isBlank(text[from]))
                ++from;
            const qsizetype to = std::max(from, first + trimmed.size());
            keyIndex_.put(slot, std::uint32_t(entries_.size()));
            entries_.push_back(Entry{*current, key, std::uint32_t(file(from)), std::uint32_t(file(to))});
        }
    }
    // A line without a key is kept as it stands.
    Block &block = sections_[*current];
    block.end = std::uint32_t(next);
    block.ended = broken;
}

Table::Span Table::addName(QByteArrayView text) {
    // Plain ASCII stands for itself; anything else is taken as the text it decodes to, so that two
    // spellings of one name (or two invalid bytes, each a replacement character) are one name.
    if (!text.contains('%') && isAscii(text))
        return {std::uint32_t(text.data() - text_.constData()), std::uint32_t(text.size())};
    const auto from = std::uint32_t(names_.size());
    names_ += utf8Text(text.contains('%') ? QByteArray::fromPercentEncoding(text.toByteArray())
                                          : text.toByteArray())
                  .toUtf8();
    return {from | kDecoded, std::uint32_t(names_.size()) - from};
}

void Table::reserve(Index &index, std::size_t places) {
    std::size_t cells = 16;
    while (4 * places > 3 * cells)
        cells *= 2;
    index.cells.reset(static_cast<std::uint32_t *>(std::calloc(cells, sizeof(std::uint32_t))));
    if (!index.cells) throw std::bad_alloc();
    index.size = cells;
    // The bits of a cell that the places do not need hold bits of the name's hash, so a probe passes
    // most cells of other names without looking at their names.
    const int bits = std::bit_width(places + 1);
    index.placeMask = bits >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << bits) - 1;
}

std::size_t Table::sectionHash(QByteArrayView name) const {
    return qHash(name, seed_);
}

std::size_t Table::keyHash(std::uint32_t section, QByteArrayView key) const {
    return qHash(key, seed_) ^ (std::size_t(section) * 0x9E3779B97F4A7C15ULL);
}

Table::Slot Table::sectionSlot(QByteArrayView name) const {
    const std::size_t hash = sectionHash(name), mask = sectionIndex_.size - 1;
    const std::uint32_t tag = sectionIndex_.tagOf(hash);
    for (std::size_t at = sectionIndex_.home(hash);; at = (at + 1) & mask) {
        const std::uint32_t cell = sectionIndex_.cells[at];
        if (cell == 0) return {at, tag};
        if ((cell & ~sectionIndex_.placeMask) == tag &&
            bytes(sections_[(cell & sectionIndex_.placeMask) - 1].name) == name)
            return {at, tag};
    }
}

Table::Slot Table::keySlot(std::uint32_t section, QByteArrayView key) const {
    const std::size_t hash = keyHash(section, key), mask = keyIndex_.size - 1;
    const std::uint32_t tag = keyIndex_.tagOf(hash);
    for (std::size_t at = keyIndex_.home(hash);; at = (at + 1) & mask) {
        const std::uint32_t cell = keyIndex_.cells[at];
        if (cell == 0) return {at, tag};
        if ((cell & ~keyIndex_.placeMask) != tag) continue;
        const Entry &entry = entries_[(cell & keyIndex_.placeMask) - 1];
        if (entry.section == section && bytes(entry.key) == key) return {at, tag};
    }
}

std::optional<std::size_t> Table::section(const QString &name) const {
    if (sectionIndex_.empty()) return std::nullopt;
    const std::uint32_t place = sectionIndex_.place(sectionSlot(name.toUtf8()));
    if (place == 0) return std::nullopt;
    return place - 1;
}

const Table::Entry *Table::find(const QString &section, const QString &key) const {
    const auto s = this->section(section);
    if (!s || keyIndex_.empty()) return nullptr;
    const std::uint32_t place = keyIndex_.place(keySlot(std::uint32_t(*s), key.toUtf8()));
    return place == 0 ? nullptr : &entries_[place - 1];
}

QString Table::value(const Entry &entry) const {
    const QByteArrayView bytes =
        QByteArrayView(raw_).sliced(entry.valueFrom, entry.valueTo - entry.valueFrom);
    if (form.encoding == Encoding::Utf8) return decodeValue(bytes);
    const QByteArray units = bytes.toByteArray();
    const Form body{form.encoding, 0, true};
    return decodeValue(utf16Units(units, body).toUtf8());
}

namespace {

QByteArray keyLine(const QString &key, const QString &value, const QByteArray &lineBreak) {
    return encodeName(key) + '=' + encodeValue(value) + lineBreak;
}

QByteArray sectionLine(const QString &name, const QByteArray &lineBreak) {
    return '[' + encodeName(name) + ']' + lineBreak;
}

} // namespace

namespace {

// The edit of edited(), into a sink of bytes: the text itself, or only its size.
template <class Out>
void editInto(Out &out, const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys) {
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
        const auto s = table.section(section);
        if (!s) {
            auto n = newIndex.constFind(section);
            if (n == newIndex.constEnd()) {
                n = newIndex.insert(section, newSections.size());
                newSections.emplace_back(section, QByteArray());
            }
            newSections[*n].second += keyLine(key, value, lineBreak);
        } else if (const auto *entry = table.find(section, key)) {
            // An unchanged value keeps its line as it stands, in whatever form it was written.
            if (table.value(*entry) != value)
                edits.push_back({entry->valueFrom, entry->valueTo, false, table.encoded(encodeValue(value))});
        } else {
            added[*s] += keyLine(key, value, lineBreak);
        }
    }
    for (const auto &[s, lines] : added) {
        const auto &block = table.sections()[s];
        edits.push_back({block.end, block.end, true, table.encoded(block.ended ? lines : lineBreak + lines)});
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.from != b.from ? a.from < b.from : !a.insert && b.insert;
    });
    qsizetype at = 0;
    for (const Edit &edit : edits) {
        out.append(QByteArrayView(raw).sliced(at, edit.from - at));
        out.append(edit.text);
        at = edit.to;
    }
    const qsizetype textEnd = std::min(table.textEnd, raw.size());
    out.append(QByteArrayView(raw).sliced(at, textEnd - at));
    bool empty = textEnd == table.form.bom, ended = table.endsWithBreak, blank = table.lastLineBlank;
    // Keys added to the file's last section end it with their own line break.
    if (!edits.empty() && edits.back().insert && edits.back().to == textEnd) {
        ended = true;
        blank = false;
    }
    for (const auto &[name, lines] : newSections) {
        QByteArray text;
        if (!empty && !ended) text += lineBreak;
        if (!empty && !blank) text += lineBreak;
        text += sectionLine(name, lineBreak) + lines;
        out.append(table.encoded(text));
        empty = blank = false;
        ended = true;
    }
    out.append(QByteArrayView(raw).sliced(textEnd));
}

struct Bytes {
    QByteArray bytes;
    void append(QByteArrayView more) { bytes.append(more); }
};

// Counts what edited() would write, so a text too large is never made.
struct Size {
    qsizetype size = 0;
    void append(QByteArrayView more) { size += more.size(); }
};

} // namespace

QByteArray edited(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys) {
    Bytes out;
    out.bytes.reserve(raw.size() + 256);
    editInto(out, raw, table, keys);
    return out.bytes;
}

qsizetype editedSize(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys) {
    Size out;
    editInto(out, raw, table, keys);
    return out.size;
}

Fitted fitted(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys, qsizetype limit) {
    // Where each key's edit goes in the file; a key whose value takes no more bytes than before is
    // taken at once.
    std::vector<qsizetype> at(keys.size());
    std::vector<bool> taken(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyValue &k = keys[i];
        const auto s = table.section(k.section);
        if (const Table::Entry *entry = s ? table.find(k.section, k.key) : nullptr) {
            at[i] = entry->valueFrom;
            const qsizetype room = entry->valueTo - entry->valueFrom;
            taken[i] = table.value(*entry) == k.value || table.encoded(encodeValue(k.value)).size() <= room;
        } else {
            at[i] = s ? qsizetype(table.sections()[*s].end) : raw.size();
        }
    }
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return at[a] < at[b]; });
    const auto chosen = [&] {
        std::vector<KeyValue> some;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (taken[i]) some.push_back(keys[i]);
        return some;
    };
    // Each key is tried with those taken before it: new lines are not the sum of their parts (a
    // section's first key brings its section line, a last line without a break gets one).
    Fitted result;
    for (const std::size_t i : order) {
        if (taken[i]) continue;
        taken[i] = true;
        if (editedSize(raw, table, chosen()) > limit) {
            taken[i] = false;
            result.left.push_back(keys[i]);
        }
    }
    result.kept = chosen();
    return result;
}

} // namespace tarvos::platform::ini
