#include "platform/store/ini_table.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/store/ini_values.h"

namespace tarvos::platform::ini {

bool Table::read(const QByteArray &raw) {
    *this = Table();
    form = formOf(raw);
    if (!form.readable) return false;
    textEnd = raw.size();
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
        // An odd byte at the end (a line break appended by a tool that knows no UTF-16) is no part of
        // the text: it stays the last byte of the file, and new text goes before it, in step with
        // the code units.
        textEnd = form.bom + 2 * all.size();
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
            line(text, at, bom + 2 * next, next > end, current);
        }
    }
    return true;
}

template <class At>
void Table::line(QByteArrayView text, const At &at, qsizetype next, bool broken,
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

const Table::Entry *Table::find(const QString &section, const QString &key) const {
    const auto s = sectionIndex.constFind(section);
    if (s == sectionIndex.constEnd()) return nullptr;
    const auto k = keyIndex.constFind(KeyName{*s, key});
    if (k == keyIndex.constEnd()) return nullptr;
    return &sections[*s].entries[*k];
}

namespace {

QByteArray keyLine(const QString &key, const QString &value, const QByteArray &lineBreak) {
    return encodeName(key) + '=' + encodeValue(value) + lineBreak;
}

QByteArray sectionLine(const QString &name, const QByteArray &lineBreak) {
    return '[' + encodeName(name) + ']' + lineBreak;
}

} // namespace

QByteArray edited(const QByteArray &raw, const Table &table, const std::vector<KeyValue> &keys) {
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
    const qsizetype textEnd = std::min(table.textEnd, raw.size());
    out += QByteArrayView(raw).sliced(at, textEnd - at);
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
        out += table.encoded(text);
        empty = blank = false;
        ended = true;
    }
    out += QByteArrayView(raw).sliced(textEnd);
    return out;
}

} // namespace tarvos::platform::ini
