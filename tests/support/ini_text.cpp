/*
 * Builds and parses settings-file text for tests through the store's own Table and edited, so
 * tests see exactly what the store writes and reads. iniText flattens sections into section, key,
 * value triples and edits them into an empty file. iniSections and iniValue parse with Table::read
 * and return nothing when the read fails.
 */
#include "support/ini_text.h"

#include "platform/store/ini_table.h"

namespace tarvos::support {

using platform::ini::KeyValue;
using platform::ini::Table;

QByteArray iniText(const std::vector<IniSection> &sections) {
    std::vector<KeyValue> keys;
    for (const IniSection &section : sections)
        for (const auto &[key, value] : section.entries)
            keys.push_back({section.name, key, value});
    return platform::ini::edited(QByteArray(), Table(), keys);
}

std::vector<IniSection> iniSections(const QByteArray &text) {
    Table table;
    std::vector<IniSection> sections;
    if (!table.read(text)) return sections;
    for (const Table::Block &block : table.sections())
        sections.push_back({table.name(block), {}});
    // Indexes by entry.section into the vector filled from table.sections() in order, so each
    // entry lands in its own block.
    for (const Table::Entry &entry : table.entries())
        sections[entry.section].entries.emplace_back(table.key(entry), table.value(entry));
    return sections;
}

QString iniValue(const QByteArray &text, const QString &section, const QString &key) {
    Table table;
    if (!table.read(text)) return {};
    const Table::Entry *entry = table.find(section, key);
    return entry ? table.value(*entry) : QString();
}

} // namespace tarvos::support
