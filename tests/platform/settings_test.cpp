#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/qt_settings.h"
#include "platform/settings.h"

using tarvos::platform::IniSettingsStore;
using tarvos::platform::parseInt16;
using tarvos::platform::parseInt32;

namespace {

struct NumberCase {
    const char *text;
    std::optional<long> as16;
    std::optional<long> as32;
};

const NumberCase kNumbers[] = {
    {"0", 0, 0},
    {"-1", -1, -1},
    {"5", 5, 5},
    {"007", 7, 7},
    {"-0", 0, 0},
    {"32767", 32767, 32767},
    {"-32768", -32768, -32768},
    {"32768", std::nullopt, 32768},
    {"-32769", std::nullopt, -32769},
    {"2147483647", std::nullopt, 2147483647L},
    {"-2147483648", std::nullopt, -2147483648L},
    {"2147483648", std::nullopt, std::nullopt},
    {"-2147483649", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"+5", std::nullopt, std::nullopt},
    {" 5", std::nullopt, std::nullopt},
    {"5 ", std::nullopt, std::nullopt},
    {"5.0", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"--5", std::nullopt, std::nullopt},
    {"5-", std::nullopt, std::nullopt},
    {"True", std::nullopt, std::nullopt},
    {"\xd9\xa3", std::nullopt, std::nullopt}, // ARABIC-INDIC DIGIT THREE: a digit, but not a decimal one here
};

TEST(StrictNumbers, ReadOnlyAnOptionalMinusAndDecimalDigitsWithinTheWidth) {
    for (const auto &c : kNumbers) {
        const QString text = QString::fromUtf8(c.text);
        const auto v16 = parseInt16(text);
        const auto v32 = parseInt32(text);
        EXPECT_EQ(v16 ? std::optional<long>(*v16) : std::nullopt, c.as16) << "16-bit: \"" << c.text << "\"";
        EXPECT_EQ(v32 ? std::optional<long>(*v32) : std::nullopt, c.as32) << "32-bit: \"" << c.text << "\"";
    }
}

struct IniStore : ::testing::Test {
    QTemporaryDir dir;
};

TEST_F(IniStore, ValuesSurviveAFreshStoreOnTheSameFolder) {
    const QString awkward[] = {
        QStringLiteral("-1"),
        QStringLiteral("-2147483648"),
        QStringLiteral("a=b"),
        QStringLiteral("[player2]"),
        QStringLiteral("line one\nline two\r\nthree\r"),
        QStringLiteral("  padded  "),
        QStringLiteral("semi;colon #hash \"quoted\" back\\slash"),
        QStringLiteral("1, 2, 3"),
        QStringLiteral("@Variant(x)"),
        QStringLiteral("Bj\u00f6rk \u00e9t\u00e9 \u4e2d"),
        QString(200, QLatin1Char('x')),
    };
    {
        IniSettingsStore store(dir.path());
        int i = 0;
        for (const QString &text : awkward)
            store.setValue("tarvos", "player1", QString("key%1").arg(i++), text);
        store.flush();
    }
    IniSettingsStore reread(dir.path());
    int i = 0;
    for (const QString &text : awkward) {
        EXPECT_EQ(reread.value("tarvos", "player1", QString("key%1").arg(i)), text) << "key" << i;
        ++i;
    }
}

TEST_F(IniStore, SectionAndKeyNamesWithIniSyntaxStayApart) {
    const QString names[] = {QStringLiteral("a=b"),         QStringLiteral("[x]"),
                             QStringLiteral("two\nlines"),  QStringLiteral("slash/inside"),
                             QStringLiteral("back\\slash"), QStringLiteral("per%cent"),
                             QStringLiteral("General"),     QString(200, QLatin1Char('k'))};
    {
        IniSettingsStore store(dir.path());
        for (const QString &section : names)
            for (const QString &key : names)
                store.setValue("kestrun", section, key, section + u'|' + key);
        store.flush();
    }
    IniSettingsStore reread(dir.path());
    for (const QString &section : names)
        for (const QString &key : names)
            EXPECT_EQ(reread.value("kestrun", section, key), section + u'|' + key)
                << section.toStdString() << " / " << key.toStdString();
    // "slash/inside" is one section, not a section "slash" with a group "inside".
    EXPECT_TRUE(reread.value("kestrun", "slash", "inside/a=b").isEmpty());
}

TEST_F(IniStore, MissingKeysSectionsAndApplicationsReadAsEmptyText) {
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "bank", "500");
    EXPECT_EQ(store.value("tarvos", "player1", "bank"), "500");
    EXPECT_TRUE(store.value("tarvos", "player1", "games").isEmpty());
    EXPECT_TRUE(store.value("tarvos", "player2", "bank").isEmpty());
    EXPECT_TRUE(store.value("kestrun", "player1", "bank").isEmpty());
    EXPECT_TRUE(store.value("tarvos", "", "").isEmpty());
}

TEST_F(IniStore, EachApplicationHasItsOwnFileInTheFolder) {
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "currentplayer", "Ann");
    store.setValue("kestrun", "notice", "autoplay", "-1");
    store.flush();
    EXPECT_EQ(store.filePath("tarvos"), dir.filePath("tarvos.ini"));
    ASSERT_TRUE(QFile::exists(dir.filePath("tarvos.ini")));
    ASSERT_TRUE(QFile::exists(dir.filePath("kestrun.ini")));
    QFile file(dir.filePath("kestrun.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("[notice]\nautoplay=-1"));
}

TEST_F(IniStore, KeysOfASectionAreWrittenInTheOrderGiven) {
    const QStringList keys = {"howmanyspins", "soundonoff",     "machinepay",   "winroll",
                              "reelspeed",    "amountinvested", "wager",        "total",
                              "bank",         "games",          "currentplayer"};
    {
        IniSettingsStore store(dir.path());
        for (const QString &key : keys)
            store.setValue("tarvos", "player3", key, "0");
    }
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList written;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.contains('=')) written << QString::fromUtf8(line.left(line.indexOf('=')));
    EXPECT_EQ(written, keys);
}

TEST_F(IniStore, AHandEditedFileIsReadLeniently) {
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; saved by hand\r\n"
               "stray=outside any section\r\n"
               "[player1]\r\n"
               "  bank = 250 \r\n"
               "bank=999\r\n"
               "no equals sign\r\n"
               "[player2]\r\n"
               "games=4\r\n"
               "[player1]\r\n"
               "total=7\r\n");
    file.close();
    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.value("tarvos", "player1", "bank"), "250");
    EXPECT_EQ(store.value("tarvos", "player1", "total"), "7");
    EXPECT_EQ(store.value("tarvos", "player2", "games"), "4");
    EXPECT_TRUE(store.value("tarvos", "player1", "stray").isEmpty());
}

TEST_F(IniStore, AByteOrderMarkBeforeTheFirstSectionIsPassedOver) {
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF[player1]\nbank=33\n");
    file.close();
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player1", "bank"), "33");
}

TEST_F(IniStore, WritingOneKeyKeepsTheRestOfTheFile) {
    {
        IniSettingsStore store(dir.path());
        store.setValue("tarvos", "player1", "bank", "1");
        store.setValue("tarvos", "player2", "bank", "2");
    }
    {
        IniSettingsStore store(dir.path());
        store.setValue("tarvos", "player2", "bank", "20");
    }
    IniSettingsStore reread(dir.path());
    EXPECT_EQ(reread.value("tarvos", "player1", "bank"), "1");
    EXPECT_EQ(reread.value("tarvos", "player2", "bank"), "20");
}

TEST_F(IniStore, AFileThatCannotBeReadIsNeverWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QByteArray others = "[player2]\nbank=5000\n";
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(others);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
    {
        IniSettingsStore store(dir.path());
        EXPECT_TRUE(store.value("tarvos", "player1", "bank").isEmpty());
        store.setValue("tarvos", "player1", "bank", "20");
        store.flush();
        EXPECT_EQ(store.value("tarvos", "player1", "bank"), "20"); // kept for this run
    }
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), others);
}

TEST_F(IniStore, AnUnwritableFolderFailsSilently) {
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniSettingsStore blocked(dir.filePath("blocker")); // a file where the folder should be
    blocked.setValue("tarvos", "player1", "bank", "1");
    blocked.flush();
    EXPECT_EQ(blocked.value("tarvos", "player1", "bank"), "1"); // kept for this run, lost on disk
}

} // namespace
