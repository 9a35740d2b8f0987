// The indexes of a settings file's table: names whose hashes meet, and indexes filled to their load
// bound.
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QHashFunctions>

#include "platform/store/ini_table.h"

namespace tarvos::platform::ini {

// Where a name's probe starts in a table's index, and the bits of its hash that its cell holds: two
// names with both the same are told apart only by what a lookup compares besides.
struct TableProbe {
    struct Cell {
        std::size_t home = 0;
        std::uint32_t tag = 0;
        bool operator==(const Cell &) const = default;
    };
    static Cell section(const Table &table, QByteArrayView name) {
        const std::size_t hash = table.sectionHash(name);
        return {table.sectionIndex_.home(hash), table.sectionIndex_.tagOf(hash)};
    }
    static Cell key(const Table &table, std::uint32_t section, QByteArrayView key) {
        const std::size_t hash = table.keyHash(section, key);
        return {table.keyIndex_.home(hash), table.keyIndex_.tagOf(hash)};
    }
    static std::size_t keyCells(const Table &table) { return table.keyIndex_.size; }
};

} // namespace tarvos::platform::ini

namespace {

using tarvos::platform::ini::Table;
using tarvos::platform::ini::TableProbe;

// The seed of the hashes is fixed while it lives, so the names a test finds to meet are the same at
// every run on a machine.
struct FixedHashSeed {
    FixedHashSeed() { QHashSeed::setDeterministicGlobalSeed(); }
    ~FixedHashSeed() { QHashSeed::resetRandomGlobalSeed(); }
};

std::string valueOf(const Table &table, const QByteArray &section, const QByteArray &key) {
    const Table::Entry *entry = table.find(QString::fromLatin1(section), QString::fromLatin1(key));
    return entry ? table.value(*entry).toStdString() : "(none)";
}

TEST(IniTableIndex, TwoSectionsWhoseNamesMeetInOneCellWithOneTagKeepTheirOwnKeys) {
    const FixedHashSeed seed;
    // Room for twelve sections (the "[" in the comment count): 16 cells, 28 bits of each hash kept in
    // the cell besides its home's 4, so two of some 100 000 names meet.
    const auto text = [](const QByteArray &a, const QByteArray &b) {
        return "; [[[[[[[[[[" + QByteArray(11, '\n') + "[" + a + "]\nk=1\n[" + b + "]\nk=2\n";
    };
    Table shape;
    ASSERT_TRUE(shape.read(text("a", "b")));
    std::unordered_map<std::uint64_t, QByteArray> seen;
    QByteArray a, b;
    for (int n = 0; n < 4'000'000 && a.isEmpty(); ++n) {
        const QByteArray name = "n" + QByteArray::number(n);
        const TableProbe::Cell cell = TableProbe::section(shape, name);
        const auto [met, added] = seen.try_emplace(std::uint64_t(cell.tag) << 32 | cell.home, name);
        if (!added) {
            a = met->second;
            b = name;
        }
    }
    ASSERT_FALSE(a.isEmpty()) << "no two names meet";
    Table table;
    ASSERT_TRUE(table.read(text(a, b)));
    ASSERT_EQ(TableProbe::section(table, a), TableProbe::section(table, b));
    EXPECT_EQ(table.sections().size(), 2u);
    EXPECT_EQ(valueOf(table, a, "k"), "1");
    EXPECT_EQ(valueOf(table, b, "k"), "2");
}

TEST(IniTableIndex, TheSameKeyOfTwoSectionsWhoseHashesMeetKeepsEachSectionsValue) {
    const FixedHashSeed seed;
    // A key's hash mixes in its section's place, so the same key of two sections meets another only
    // where their places make it, whatever the seed: in an index with room for 65 536 keys (2^17
    // cells, 15 bits of tag), two places whose hashes share their tag and differ in the low bits of
    // their homes only. A key name then puts the second home just before the first, and a filler key
    // takes the cell of the second, so that the second's probe passes the first's cell.
    constexpr int kKeyPlaces = 65536;
    const auto withKeyRoom = [](const QByteArray &body) {
        return "; " + QByteArray(kKeyPlaces - body.count('='), '=') + "\n" + QByteArray(kKeyPlaces, '\n') +
               body;
    };
    Table shape;
    ASSERT_TRUE(shape.read(withKeyRoom("")));
    const std::size_t cells = TableProbe::keyCells(shape);
    // Places whose hashes of one key share their tag, and whose homes differ in all their bits up to
    // one (so some key name puts them side by side); the pair with the smaller last place.
    std::map<std::uint32_t, std::vector<std::uint32_t>> byTag;
    std::uint32_t first = 0, second = 0;
    for (std::uint32_t s = 0; s < (1u << 17) && second == 0; ++s) {
        const TableProbe::Cell cell = TableProbe::key(shape, s, "k");
        for (const std::uint32_t other : byTag[cell.tag]) {
            const std::size_t apart = cell.home ^ TableProbe::key(shape, other, "k").home;
            if ((apart & (apart + 1)) == 0 && apart != 0) {
                first = other;
                second = s;
                break;
            }
        }
        byTag[cell.tag].push_back(s);
    }
    ASSERT_NE(second, 0u) << "no two places meet";
    const auto adjacent = [&](const QByteArray &key) {
        return TableProbe::key(shape, second, key).tag == TableProbe::key(shape, first, key).tag &&
               TableProbe::key(shape, first, key).home ==
                   (TableProbe::key(shape, second, key).home + 1) % cells;
    };
    QByteArray key;
    for (int n = 0; n < 1'000'000 && key.isEmpty(); ++n)
        if (adjacent("k" + QByteArray::number(n))) key = "k" + QByteArray::number(n);
    ASSERT_FALSE(key.isEmpty()) << "no key name puts the two homes side by side";
    const std::size_t between = TableProbe::key(shape, second, key).home;
    QByteArray filler;
    for (int n = 0; n < 4'000'000 && filler.isEmpty(); ++n)
        if (TableProbe::key(shape, first, "f" + QByteArray::number(n)).home == between)
            filler = "f" + QByteArray::number(n);
    ASSERT_FALSE(filler.isEmpty()) << "no filler key has its home between them";

    QByteArray body;
    for (std::uint32_t s = 0; s <= second; ++s) {
        body += "[s" + QByteArray::number(s) + "]\n";
        if (s == first) body += key + "=1\n" + filler + "=0\n";
        if (s == second) body += key + "=2\n";
    }
    Table table;
    ASSERT_TRUE(table.read(withKeyRoom(body)));
    ASSERT_EQ(TableProbe::key(table, first, key), TableProbe::key(shape, first, key));
    ASSERT_EQ(TableProbe::key(table, second, key), TableProbe::key(shape, second, key));
    EXPECT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(valueOf(table, "s" + QByteArray::number(first), key), "1");
    EXPECT_EQ(valueOf(table, "s" + QByteArray::number(second), key), "2");
}

TEST(IniTableIndex, IndexesFilledToTheirLoadBoundStillTellANameTheFileLacks) {
    // A probe for a name the file lacks ends at an empty cell: an index without one would probe
    // forever, which the alarm turns into a failure.
    ::alarm(60);
    for (const int names : {12, 16, 24, 32, 48, 64, 96, 128}) {
        SCOPED_TRACE(names);
        QByteArray text;
        for (int n = 0; n < names; ++n)
            text += "[s" + QByteArray::number(n) + "]\nk=" + QByteArray::number(n) + "\n";
        Table table;
        ASSERT_TRUE(table.read(text));
        for (int n = 0; n < names; ++n)
            EXPECT_EQ(valueOf(table, "s" + QByteArray::number(n), "k"), std::to_string(n));
        EXPECT_FALSE(table.section(QStringLiteral("t")));
        EXPECT_EQ(valueOf(table, "s0", "x"), "(none)");
    }
    ::alarm(0);
}

} // namespace
