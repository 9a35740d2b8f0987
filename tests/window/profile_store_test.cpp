/*
 * Checks how profilestore::save and profilestore::load move the eleven Profile fields to and from
 * a settings store, mostly through MemorySettingsStore, a fake that records each write and can be
 * seeded with raw text or told to refuse a key. A save writes one decimal text per key under
 * application "tarvos" in section "player" plus the slot. A load parses each key on its own: it
 * keeps the old number when the text does not parse or does not fit the field, and it empties the
 * name when the name is missing. A Taken record filled by load lets a later save skip keys left
 * unchanged since that load. One test repeats the round trip through IniSettingsStore in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "window/profile_store.h"

namespace tarvos {
namespace {

using support::MemorySettingsStore;

// The application name that every profile key is expected under; save and load are given only the
// slot, so profilestore must supply this name itself.
const QString kApp = QStringLiteral("tarvos");

// Gives every field a distinct value, including the int minimum and maximum for wager and total
// and negatives for soundonoff and bank, so a swapped key, a sign slip or a narrowing shows up in
// the round trips.
Profile sampleProfile() {
    Profile p;
    p.howmanyspins = 7;
    p.soundonoff = -1;
    p.machinepay = 4;
    p.winroll = 1;
    p.reelspeed = 8;
    p.amountinvested = 123456;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before it is
    // negated.
    p.wager = -2147483647 - 1;
    p.total = 2147483647;
    p.bank = -5;
    p.games = 0;
    p.currentplayer = QStringLiteral("Ann");
    return p;
}

// Field-by-field equality over the eleven saved members, used wherever a whole profile must
// survive a round trip.
bool sameProfile(const Profile &a, const Profile &b) {
    return a.howmanyspins == b.howmanyspins && a.soundonoff == b.soundonoff && a.machinepay == b.machinepay &&
           a.winroll == b.winroll && a.reelspeed == b.reelspeed && a.amountinvested == b.amountinvested &&
           a.wager == b.wager && a.total == b.total && a.bank == b.bank && a.games == b.games &&
           a.currentplayer == b.currentplayer;
}

// Slot "3" must map to section "player3". The order list fixes the write order, so reordering
// profilestore::kKeys fails here, and wager at the int minimum must be written as "-2147483648".
TEST(ProfileStore, SaveWritesTheElevenKeysInOrderAsDecimalTextToTheSlotsSection) {
    MemorySettingsStore store;
    profilestore::save(store, QStringLiteral("3"), sampleProfile());
    const QStringList order{"howmanyspins", "soundonoff",     "machinepay",   "winroll",
                            "reelspeed",    "amountinvested", "wager",        "total",
                            "bank",         "games",          "currentplayer"};
    const QStringList texts{"7",           "-1",         "4",  "1", "8",  "123456",
                            "-2147483648", "2147483647", "-5", "0", "Ann"};
    // ASSERT rather than EXPECT, because the loop below indexes writes 0 to 10.
    ASSERT_EQ(store.writes.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(store.writes[i].application, kApp);
        EXPECT_EQ(store.writes[i].section, QStringLiteral("player3"));
        EXPECT_EQ(store.writes[i].key, order[i]);
        EXPECT_EQ(store.writes[i].text, texts[i]);
    }
}

TEST(ProfileStore, SavedProfileLoadsBackUnchangedNegativesAndEmptyNameIncluded) {
    // The null QString case checks that an empty name is written and read back as empty, not left
    // as the "someone else" prefilled below.
    for (const QString &name : {QStringLiteral("Ann"), QString(), QStringLiteral("mIxEd case")}) {
        MemorySettingsStore store;
        Profile saved = sampleProfile();
        saved.currentplayer = name;
        profilestore::save(store, QStringLiteral("6"), saved);
        Profile loaded;
        // Prefilled so that a name left unread would fail instead of matching by default.
        loaded.currentplayer = QStringLiteral("someone else");
        profilestore::load(store, QStringLiteral("6"), loaded);
        EXPECT_TRUE(sameProfile(saved, loaded)) << name.toStdString();
    }
}

// refuseKey makes the fake drop the bank write. The save must carry on, so 10 of the 11 writes
// land and currentplayer, which comes after bank, is still stored.
TEST(ProfileStore, AWriteThatFailsIsSkippedAndTheOtherKeysAreStillWritten) {
    MemorySettingsStore store;
    store.refuseKey(QStringLiteral("bank"));
    profilestore::save(store, QStringLiteral("1"), sampleProfile());
    EXPECT_EQ(store.writes.size(), 10u);
    EXPECT_FALSE(store.contains(kApp, QStringLiteral("player1"), QStringLiteral("bank")));
    EXPECT_EQ(store.value(kApp, QStringLiteral("player1"), QStringLiteral("currentplayer")),
              QStringLiteral("Ann"));
}

// Nothing is seeded for player2, so load must keep each number at its earlier value from
// sampleProfile but must clear currentplayer, so no name carries over from the previous profile.
TEST(ProfileStore, MissingSectionLeavesNumbersAsTheyWereAndEmptiesTheName) {
    MemorySettingsStore store;
    Profile p = sampleProfile();
    profilestore::load(store, QStringLiteral("2"), p);
    Profile expected = sampleProfile();
    expected.currentplayer.clear();
    EXPECT_TRUE(sameProfile(p, expected));
}

// One key and a raw stored text that load must reject; PrintTo lets gtest show the pair in failure
// messages.
struct BadValue {
    const char *key;
    const char *text;
};

void PrintTo(const BadValue &v, std::ostream *out) {
    *out << v.key << " = \"" << v.text << "\"";
}

class ProfileStoreBadValue : public ::testing::TestWithParam<BadValue> {};

// Each bad text leaves its own value untouched, and every other key is still read.
TEST_P(ProfileStoreBadValue, KeepsTheOldValueAndReadsTheOtherKeys) {
    MemorySettingsStore store;
    // Saves the full sample first so every other key holds valid text, then overwrites one key
    // with the bad text.
    profilestore::save(store, QStringLiteral("1"), sampleProfile());
    const BadValue bad = GetParam();
    store.seed(kApp, QStringLiteral("player1"), QString::fromLatin1(bad.key), QString::fromLatin1(bad.text));

    // These values differ from the sample, so the test can tell whether the bad key kept its old
    // value or was read; currentplayer is left default.
    Profile before;
    before.howmanyspins = 11;
    before.soundonoff = 12;
    before.machinepay = 13;
    before.winroll = 14;
    before.reelspeed = 15;
    before.amountinvested = 16;
    before.wager = 17;
    before.total = 18;
    before.bank = 19;
    before.games = 20;
    Profile p = before;
    profilestore::load(store, QStringLiteral("1"), p);

    Profile expected = sampleProfile();
    // Builds the expectation: every field comes from the sample except the bad key, which is
    // copied from before. Each kKeys entry holds a member pointer in a variant, so std::visit
    // reaches a field of the right type; for "bank" = "lots", expected.bank becomes 19.
    for (const auto &key : profilestore::kKeys) {
        if (QString::fromLatin1(key.name) != QString::fromLatin1(bad.key)) continue;
        std::visit([&](auto member) { expected.*member = before.*member; }, key.value);
    }
    EXPECT_TRUE(sameProfile(p, expected));
}

// The texts cover a word, empty text, a leading or trailing space, an explicit plus, a fraction,
// one past the int maximum for bank, 40000 and -32769 for the narrower reelspeed, trailing
// letters, "true" and hex.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileStoreBadValue,
                         ::testing::Values(BadValue{"bank", "lots"}, BadValue{"bank", ""},
                                           BadValue{"bank", " 5"}, BadValue{"bank", "5 "},
                                           BadValue{"bank", "+5"}, BadValue{"bank", "1.5"},
                                           BadValue{"bank", "2147483648"}, BadValue{"reelspeed", "40000"},
                                           BadValue{"reelspeed", "-32769"}, BadValue{"howmanyspins", "7a"},
                                           BadValue{"soundonoff", "true"}, BadValue{"games", "0x10"}),
                         [](const ::testing::TestParamInfo<BadValue> &info) {
                             // Test names are the key plus the index, e.g. bank0 or games11,
                             // because gtest allows only letters, digits and underscores in names
                             // and the texts hold other characters.
                             return info.param.key + std::to_string(info.index);
                         });

// The exact limits must load: 32767 and -32768 for the 16-bit reelspeed and winroll, and the int
// minimum for bank. The 1 for soundonoff shows that any parsed value is kept, not only 0 or -1.
TEST(ProfileStore, NumbersAtTheEdgesOfTheirWidthAreTaken) {
    MemorySettingsStore store;
    const QString section = QStringLiteral("player1");
    store.seed(kApp, section, QStringLiteral("reelspeed"), QStringLiteral("32767"));
    store.seed(kApp, section, QStringLiteral("winroll"), QStringLiteral("-32768"));
    store.seed(kApp, section, QStringLiteral("soundonoff"), QStringLiteral("1"));
    store.seed(kApp, section, QStringLiteral("bank"), QStringLiteral("-2147483648"));
    Profile p;
    profilestore::load(store, QStringLiteral("1"), p);
    EXPECT_EQ(p.reelspeed, 32767);
    EXPECT_EQ(p.winroll, -32768);
    EXPECT_EQ(p.soundonoff, 1);
    EXPECT_EQ(p.bank, -2147483647 - 1);
}

// A 200-character name and one holding '=', brackets, a newline and ';' must come back exactly
// through the fake store.
TEST(ProfileStore, NamesAreReadAsStoredWhateverTheirLengthOrCharacters) {
    const QString longName(200, QLatin1Char('x'));
    const QString oddName = QStringLiteral("a=b [c]\nd;e");
    for (const QString &name : {longName, oddName}) {
        MemorySettingsStore store;
        Profile saved;
        saved.currentplayer = name;
        profilestore::save(store, QStringLiteral("4"), saved);
        Profile loaded;
        profilestore::load(store, QStringLiteral("4"), loaded);
        EXPECT_EQ(loaded.currentplayer, name);
    }
}

} // namespace
} // namespace tarvos

// The store on disk keeps every name exactly, the characters of its own file format included.
#include <QTemporaryDir>

#include "platform/store/qt_settings.h"

namespace tarvos {
namespace {

// The name embeds text shaped like an INI section header, a key assignment, a comment and a
// backslash, followed by 200 more characters. After the store is reopened, slot 1 must match
// exactly.
TEST(ProfileStoreOnDisk, ProfileWithAnAwkwardNameSurvivesARestart) {
    QTemporaryDir folder;
    Profile saved = sampleProfile();
    saved.currentplayer = QStringLiteral("a=b [player2]\nbank=99;#x\\y") + QString(200, QLatin1Char('z'));
    {
        // The inner scope destroys the first store after flush, so the reopened store reads only
        // what reached the file.
        platform::IniSettingsStore store(folder.path());
        profilestore::save(store, QStringLiteral("1"), saved);
        store.flush();
    }
    platform::IniSettingsStore reopened(folder.path());
    Profile loaded;
    profilestore::load(reopened, QStringLiteral("1"), loaded);
    EXPECT_TRUE(sameProfile(saved, loaded));
    // An empty name and a bank of 0 for slot 2 show that the embedded "[player2]" and "bank=99"
    // did not turn into a real section.
    Profile other;
    profilestore::load(reopened, QStringLiteral("2"), other);
    EXPECT_TRUE(other.currentplayer.isEmpty());
    EXPECT_EQ(other.bank, 0);
}

// Two keys are seeded, so nine are missing when load fills taken. After another copy stores bank
// 160, the save must keep that 160, because bank still equals the 100 that load took; only the
// nine missing keys are written.
TEST(ProfileStore, ASaveWritesTheKeysChangedSinceTheLoadAndTheOthersOnlyWhereTheStoreLacksThem) {
    MemorySettingsStore store;
    store.seed(kApp, QStringLiteral("player1"), QStringLiteral("bank"), QStringLiteral("100"));
    store.seed(kApp, QStringLiteral("player1"), QStringLiteral("currentplayer"), QStringLiteral("Ann"));
    Profile p;
    profilestore::Taken taken;
    profilestore::load(store, QStringLiteral("1"), p, taken);
    // Another copy stores its bank; this one plays a game.
    store.seed(kApp, QStringLiteral("player1"), QStringLiteral("bank"), QStringLiteral("160"));
    // games moves from 0 to 3, but it was missing from the store, so it is one of the nine writes
    // either way.
    p.games = 3;
    profilestore::save(store, QStringLiteral("1"), p, taken);
    EXPECT_EQ(store.value(kApp, QStringLiteral("player1"), QStringLiteral("bank")), QStringLiteral("160"));
    EXPECT_EQ(store.value(kApp, QStringLiteral("player1"), QStringLiteral("games")), QStringLiteral("3"));
    // The nine keys the store lacked are written with the values the profile kept, bank and name not.
    EXPECT_EQ(store.writes.size(), 9u);
    for (const auto &write : store.writes)
        EXPECT_TRUE(write.key != QStringLiteral("bank") && write.key != QStringLiteral("currentplayer"));

    // Saved again unchanged, nothing is written; saved to another slot, every key is.
    store.writes.clear();
    // A repeat save writes nothing, which shows that save updates taken to what it stored.
    profilestore::save(store, QStringLiteral("1"), p, taken);
    EXPECT_TRUE(store.writes.empty());
    // Changing bank alone makes it the single write, and it overwrites the 160 that the other copy
    // stored.
    p.bank = 120;
    profilestore::save(store, QStringLiteral("1"), p, taken);
    EXPECT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.value(kApp, QStringLiteral("player1"), QStringLiteral("bank")), QStringLiteral("120"));
    store.writes.clear();
    // A different slot gets all eleven writes, so the taken record from slot 1 does not suppress
    // writes there.
    profilestore::save(store, QStringLiteral("2"), p, taken);
    EXPECT_EQ(store.writes.size(), 11u);
}

} // namespace
} // namespace tarvos
