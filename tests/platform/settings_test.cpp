/*
 * Tests the store that keeps each application's settings as an INI file in a folder. The tests
 * cover strict 16- and 32-bit number parsing, round trips of awkward values and names, lenient
 * reading of hand-edited and differently encoded files, and edits that keep every other byte. They
 * also cover the save path: its lock, its size bound, setting aside files it cannot read, its
 * one-line error messages, and failures on full disks or with strict permissions. Most tests write
 * a file into a QTemporaryDir and build an IniSettingsStore on that folder. They then set keys
 * with setValue or setValueIfMissing and force a save, with flush or by letting the store go out
 * of scope. Finally they check the result through a fresh store or the raw bytes. Shared helpers
 * take a snapshot of a path, list a folder, capture stderr through a pipe, hold the lock from
 * outside, and lower the file-size limit so that writes fail with EFBIG.
 */
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/settings.h"
#include "platform/store/ini_file_safety.h"
#include "platform/store/qt_settings.h"
#include "support/ini_text.h"
#include "support/virtual_clock.h"

using namespace std::chrono_literals;
using tarvos::platform::Flush;
using tarvos::platform::IniSettingsStore;
using tarvos::platform::parseInt16;
using tarvos::platform::parseInt32;
using tarvos::support::IniSection;
using tarvos::support::iniText;
using tarvos::support::iniValue;
namespace ini = tarvos::platform::ini;

namespace {

// One text and what each parser must give for it: the value, or nullopt where the text is refused
// or falls outside the type. Both are held as long, so both widths compare against one optional
// type.
struct NumberCase {
    const char *text;
    std::optional<long> as16;
    std::optional<long> as32;
};

// The boundaries sit on both sides of each width. 32767 and -32768 fit 16 bits, and one past them
// fits only 32 bits. 2147483647 and -2147483648 fit 32 bits, and one past them is refused by both.
// Leading zeros and minus zero are accepted, while a plus sign, blanks, decimals, exponents, hex,
// repeated or trailing signs and words are not.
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

// Each case is parsed at both widths, and each result is widened to optional<long> so it compares
// with the table. The streamed text names the failing case and the width.
TEST(StrictNumbers, ReadOnlyAnOptionalMinusAndDecimalDigitsWithinTheWidth) {
    for (const auto &c : kNumbers) {
        const QString text = QString::fromUtf8(c.text);
        const auto v16 = parseInt16(text);
        const auto v32 = parseInt32(text);
        EXPECT_EQ(v16 ? std::optional<long>(*v16) : std::nullopt, c.as16) << "16-bit: \"" << c.text << "\"";
        EXPECT_EQ(v32 ? std::optional<long>(*v32) : std::nullopt, c.as32) << "32-bit: \"" << c.text << "\"";
    }
}

// Each test gets a fresh temporary folder, removed with its files when the fixture ends, so stores
// built on dir.path() never see another test's files.
struct IniStore : ::testing::Test {
    QTemporaryDir dir;
};

// Values with line breaks, INI syntax, quotes, blanks at their ends, non-ASCII text, a long run
// and a leading U+FEFF must come back from a second store that reads the flushed file, not from
// the first store's memory.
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
        QStringLiteral("\ufeffAnn"), // a zero width no-break space first, not a byte order mark
        QStringLiteral("\ufeff"),
    };
    {
        // The inner scope ends this store before the reread, so the file on disk is all the second
        // store can see.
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

// Every name is used both as a section and as a key, nine by nine. Each value spells out its own
// section and key, so a value found under the wrong pair shows which names collided.
TEST_F(IniStore, SectionAndKeyNamesWithIniSyntaxStayApart) {
    const QString names[] = {
        QStringLiteral("a=b"),          QStringLiteral("[x]"),          QStringLiteral("two\nlines"),
        QStringLiteral("slash/inside"), QStringLiteral("back\\slash"),  QStringLiteral("per%cent"),
        QStringLiteral("General"),      QString(200, QLatin1Char('k')), QStringLiteral("\ufeffname")};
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

// A missing application, section or key, empty names included, reads as an empty string rather
// than failing. The value set first shows that the store answers from memory without a flush.
TEST_F(IniStore, MissingKeysSectionsAndApplicationsReadAsEmptyText) {
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "bank", "500");
    EXPECT_EQ(store.value("tarvos", "player1", "bank"), "500");
    EXPECT_TRUE(store.value("tarvos", "player1", "games").isEmpty());
    EXPECT_TRUE(store.value("tarvos", "player2", "bank").isEmpty());
    EXPECT_TRUE(store.value("kestrun", "player1", "bank").isEmpty());
    EXPECT_TRUE(store.value("tarvos", "", "").isEmpty());
}

// filePath maps an application name to the folder's <name>.ini, and each application gets its own
// file. The raw bytes of the kestrun file show the plain form a new file takes: a section line,
// then a key line with its value unquoted.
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
    // trimmed drops the final line break, so the comparison does not depend on whether the file
    // ends with one.
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("[notice]\nautoplay=-1"));
}

// The store goes out of scope without a flush, so this also checks that ending a store saves it.
// The keys are read back from the raw lines in file order and compared with the order of the
// setValue calls.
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
    // Every line with an equals sign is a key line here, since the section line has none. The key
    // name is the text before the first equals sign.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.contains('=')) written << QString::fromUtf8(line.left(line.indexOf('=')));
    EXPECT_EQ(written, keys);
}

// The hand-made file holds a comment, a key before any section, blanks around a key and its value,
// a repeated key, a line without an equals sign and a section given twice, all with CR LF line
// ends.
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
    // Of the two bank lines the first wins, with the blanks around the name and the value trimmed,
    // so 250 rather than 999.
    EXPECT_EQ(store.value("tarvos", "player1", "bank"), "250");
    // total sits in the second [player1] block, so a section given twice reads as one.
    EXPECT_EQ(store.value("tarvos", "player1", "total"), "7");
    EXPECT_EQ(store.value("tarvos", "player2", "games"), "4");
    // A key above the first section belongs to no section and is not found under player1.
    EXPECT_TRUE(store.value("tarvos", "player1", "stray").isEmpty());
}

// The same two profiles as a text editor may save them.
QByteArray utf16(const QString &text, bool bigEndian, bool byteOrderMark = true) {
    // The mark is FE FF for big-endian and FF FE for little-endian, or nothing when the form has
    // none.
    QByteArray out = !byteOrderMark ? QByteArray()
                     : bigEndian    ? QByteArray("\xFE\xFF")
                                    : QByteArray("\xFF\xFE");
    // Iterating a QString yields UTF-16 code units, so a character beyond the BMP comes out as its
    // two surrogates, four bytes in all.
    for (const QChar c : text) {
        // The high and low byte of each unit, put in reverse order for little-endian.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                         : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}

// Each bar stands for a line break that every text form below replaces. The double bar gives a
// blank line between the two sections, and the text ends with a line break.
const QString kTwoProfiles =
    QStringLiteral("[player1]|bank=33|currentplayer=Bj\u00f6rk||[player2]|bank=5000|");

// A readable name for SCOPED_TRACE and the exact bytes written as tarvos.ini.
struct TextForm {
    const char *name;
    QByteArray bytes;
};

// Three line-end styles in UTF-8, UTF-8 with its byte order mark, and UTF-16 in both byte orders
// with and without a mark. The forms without a mark leave the store to tell UTF-16 from the bytes
// alone.
const TextForm kTextForms[] = {
    {"UTF-8, LF", QString(kTwoProfiles).replace('|', '\n').toUtf8()},
    {"UTF-8, CR LF", QString(kTwoProfiles).replace("|", "\r\n").toUtf8()},
    {"UTF-8, CR", QString(kTwoProfiles).replace('|', '\r').toUtf8()},
    {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + QString(kTwoProfiles).replace('|', '\n').toUtf8()},
    {"UTF-16 little-endian, CR LF", utf16(QString(kTwoProfiles).replace("|", "\r\n"), false)},
    {"UTF-16 big-endian, CR", utf16(QString(kTwoProfiles).replace('|', '\r'), true)},
    {"UTF-16 little-endian without a byte order mark, CR LF",
     utf16(QString(kTwoProfiles).replace("|", "\r\n"), false, false)},
    {"UTF-16 big-endian without a byte order mark, LF",
     utf16(QString(kTwoProfiles).replace('|', '\n'), true, false)},
};

// Each form gets its own folder. After reading, one key is changed and the store goes out of scope
// to save. A fresh store must still find the unchanged name and the other section, so the rewrite
// stayed readable in that form and dropped nothing.
TEST_F(IniStore, AFileInEachTextFormIsReadAndAWriteKeepsItsOtherProfiles) {
    for (const TextForm &form : kTextForms) {
        SCOPED_TRACE(form.name);
        QTemporaryDir folder;
        QFile file(folder.filePath("tarvos.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(form.bytes);
        file.close();
        {
            IniSettingsStore store(folder.path());
            EXPECT_EQ(store.value("tarvos", "player1", "bank"), "33");
            EXPECT_EQ(store.value("tarvos", "player1", "currentplayer"), QStringLiteral("Bj\u00f6rk"));
            EXPECT_EQ(store.value("tarvos", "player2", "bank"), "5000");
            store.setValue("tarvos", "player1", "bank", "34");
        }
        IniSettingsStore reread(folder.path());
        EXPECT_EQ(reread.value("tarvos", "player1", "bank"), "34");
        EXPECT_EQ(reread.value("tarvos", "player1", "currentplayer"), QStringLiteral("Bj\u00f6rk"));
        EXPECT_EQ(reread.value("tarvos", "player2", "bank"), "5000");
    }
}

// An empty file, one of only blanks and line breaks, and one of only a UTF-8 byte order mark all
// take a new key as if no file were there. The hex of each case is streamed on failure.
TEST_F(IniStore, ABlankFileIsWrittenLikeAMissingOne) {
    for (const QByteArray &blank : {QByteArray(), QByteArray("\r\n \n\t\n"), QByteArray("\xEF\xBB\xBF")}) {
        QTemporaryDir folder;
        QFile file(folder.filePath("tarvos.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blank);
        file.close();
        // A temporary store ends at the end of the statement, which saves the key before the next
        // temporary store reads it.
        IniSettingsStore(folder.path()).setValue("tarvos", "player1", "bank", "7");
        EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", "player1", "bank"), "7")
            << blank.toHex().constData();
    }
}

// What may stand at the path of a settings file, other than a file of profiles that can be read.
struct NotAProfileFile {
    // A name for SCOPED_TRACE and a maker that puts that kind of entry at a path, returning
    // whether it succeeded.
    const char *name;
    std::function<bool(const QString &path)> make;
};

// Succeeds only when the file opens and every byte is written, so a short write counts as a
// failure.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Profiles padded with comment lines to the given size.
QByteArray paddedProfiles(qint64 size, QByteArray text = "[player2]\nbank=5000\n") {
    // Each padding line is a semicolon, up to 200 x's and a line break. The count size - length -
    // 2 leaves room for those two characters. For example, 20 bytes of text padded to 25 get the
    // line ";xxx\n" of 5 bytes. left(size) then cuts any overshoot to exactly size bytes.
    while (text.size() < size)
        text += ';' + QByteArray(std::min<qint64>(size - text.size() - 2, 200), 'x') + '\n';
    return text.left(size);
}

// A named pipe makes a reader wait for a writer, a link to /dev/zero never ends, a folder cannot
// be read as a file, and a relative link to its own name cannot be followed.
const NotAProfileFile kNotProfileFiles[] = {
    {"a named pipe",
     [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    {"an endless device", [](const QString &path) { return QFile::link("/dev/zero", path); }},
    {"a folder", [](const QString &path) { return QDir().mkdir(path); }},
    {"a link loop", [](const QString &path) { return QFile::link(QFileInfo(path).fileName(), path); }},
};

// The state of a path, to compare before and after: its kind, its link target, and its bytes.
QByteArray snapshot(const QString &path) {
    // lstat looks at the entry itself, so a link is described by its own mode and target rather
    // than by what it points to. A missing entry gives a fixed word.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
    // The mode is given in octal, followed by the link target, which is empty for a non-link. Only
    // a regular file adds its bytes, so a pipe or a device is never opened here.
    QByteArray state = QByteArray::number(info.st_mode, 8) + ' ' + QFile::symLinkTarget(path).toUtf8();
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) state += ' ' + file.readAll();
    }
    return state;
}

// A file that cannot be opened reads as a marker no file in these tests holds, so any comparison
// with expected bytes fails visibly.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The names in a folder, sorted.
QStringList namesIn(const QString &folder) {
    // Hidden and system entries are included and the names are sorted, so a left-over lock,
    // temporary or set-aside file shows in the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                  QDir::Name);
}

// For each kind, both applications' paths get the same entry and their states are recorded. After
// reads, sets and a flush, each entry must be exactly as before, and the folder must hold no new
// names.
TEST_F(IniStore, APipeADeviceAFolderOrALinkLoopReadsAsNothingStoredAndIsNeverTouched) {
    // A read that waits on a pipe, or one that never ends, fails the test here instead of hanging it.
    ::alarm(60);
    for (const NotAProfileFile &kind : kNotProfileFiles) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        for (const char *file : {"tarvos.ini", "kestrun.ini"})
            ASSERT_TRUE(kind.make(folder.filePath(file)));
        const QByteArray tarvos = snapshot(folder.filePath("tarvos.ini"));
        const QByteArray kestrun = snapshot(folder.filePath("kestrun.ini"));
        {
            // The store must treat each entry as holding nothing: reads come back empty and saves
            // give up, without blocking on the pipe or reading the device without end.
            IniSettingsStore store(folder.path());
            EXPECT_TRUE(store.value("tarvos", "player2", "bank").isEmpty());
            EXPECT_TRUE(store.value("kestrun", "notice", "autoplay").isEmpty());
            store.setValue("tarvos", "player1", "bank", "20");
            store.setValue("kestrun", "notice", "autoplay", "-1");
            store.flush();
            EXPECT_EQ(store.value("tarvos", "player1", "bank"), "20"); // kept for this run
        }
        EXPECT_EQ(snapshot(folder.filePath("tarvos.ini")), tarvos);
        EXPECT_EQ(snapshot(folder.filePath("kestrun.ini")), kestrun);
        EXPECT_EQ(namesIn(folder.path()), QStringList({"kestrun.ini", "tarvos.ini"}));
    }
    ::alarm(0);
}

// paddedProfiles fills the file to exactly kMaxReadSize bytes. A file of that size is still read,
// while the unusable files below show that one byte more is not.
TEST_F(IniStore, AFileOfExactlyTheSizeBoundIsRead) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), paddedProfiles(IniSettingsStore::kMaxReadSize)));
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player2", "bank"), "5000");
}

TEST_F(IniStore, AStoreThatWouldGrowPastTheSizeBoundKeepsTheOldFile) {
    // Written, it could not be read back at the next start, and every profile in it would be hidden.
    const QByteArray old = "[player2]\nbank=5000\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), old));
    {
        IniSettingsStore store(dir.path());
        // A value of kMaxReadSize characters alone makes the file larger than the bound, so this
        // save is refused when the store ends, and the old bytes stay.
        store.setValue("tarvos", "player1", "currentplayer", QString(IniSettingsStore::kMaxReadSize, 'B'));
    }
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

// The config folder holds a relative link to a file in profiles with mode 0640. A save through the
// link must write the target, leave the link itself in place and keep the target's mode.
TEST_F(IniStore, ALinkedSettingsFileStaysALinkAndKeepsItsPermissions) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("profiles") && QDir(dir.path()).mkpath("config"));
    const QString target = dir.filePath("profiles/tarvos.ini");
    ASSERT_TRUE(writeFile(target, "[player2]\nbank=5000\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link("../profiles/tarvos.ini", dir.filePath("config/tarvos.ini")));
    IniSettingsStore(dir.filePath("config")).setValue("tarvos", "player1", "bank", "7");

    // symLinkTarget gives the absolute target, so it compares with the full path of the profiles
    // file.
    EXPECT_EQ(QFile::symLinkTarget(dir.filePath("config/tarvos.ini")), target);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A store on the profiles folder reads the target directly, showing the new key landed there
    // next to the old one.
    IniSettingsStore reread(dir.path() + "/profiles");
    EXPECT_EQ(reread.value("tarvos", "player1", "bank"), "7");
    EXPECT_EQ(reread.value("tarvos", "player2", "bank"), "5000");
}

// Two stores in turn, where the second sets only one key. The first store's other key must still
// be on disk, so a save merges into the file rather than writing only what its own store set.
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

// An application object for the turns of the event loop that run the store's deferred saves; null
// when there is one already.
std::unique_ptr<QCoreApplication> eventLoop() {
    // Static, so that the argc and argv handed to QCoreApplication outlive it.
    static int argc = 1;
    static char name[] = "settings_test";
    static char *argv[] = {name, nullptr};
    // When an application object exists already, a null pointer is returned and that one is used.
    // Otherwise the caller owns the new object until its test ends.
    return std::unique_ptr<QCoreApplication>(QCoreApplication::instance() ? nullptr
                                                                          : new QCoreApplication(argc, argv));
}

// What a file's or a folder's permissions keep the store from. Root reads and writes every file, so
// a test of what only the permissions refuse runs only as an ordinary user. .ci/run, which runs as
// root, runs these once more as an unprivileged user with TARVOS_TEST_UNPRIVILEGED set: there they
// must all run.
struct IniStorePermissions : IniStore {
    // A run meant for an unprivileged user that still has root would skip every permission test
    // and pass untested. Failing in SetUp makes that visible.
    void SetUp() override {
        if (asRoot() && qEnvironmentVariableIsSet("TARVOS_TEST_UNPRIVILEGED"))
            FAIL() << "meant to run as an unprivileged user, but runs as root";
    }
    // The effective user id decides file access, so it is what counts as running as root.
    static bool asRoot() { return ::geteuid() == 0; }
    static constexpr const char *kRootSkips =
        "root reads and writes every file; .ci/run runs this as an unprivileged user";
};

// The file is made write-only for its owner, so the store cannot read it. The save must not
// replace the file with one holding only the new key, and it must not set the file aside as
// unreadable either.
TEST_F(IniStorePermissions, AFileThatCannotBeReadIsNeverWrittenOver) {
    if (asRoot()) GTEST_SKIP() << kRootSkips;
    const QByteArray others = "[player2]\nbank=5000\n";
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(others);
    file.close();
    // WriteOwner alone takes away the owner's read permission.
    ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
    {
        IniSettingsStore store(dir.path());
        EXPECT_TRUE(store.value("tarvos", "player1", "bank").isEmpty());
        store.setValue("tarvos", "player1", "bank", "20");
        store.flush();
        EXPECT_EQ(store.value("tarvos", "player1", "bank"), "20"); // kept for this run
    }
    // Read permission is given back so the test itself can check the bytes.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), others);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("unreadable"), QStringList());
}

// The folder is made read-only between setValue and the event-loop turn that runs the deferred
// save, so that save fails. The same value is then set again and must still be written, because it
// never reached the disk.
TEST_F(IniStorePermissions, ASaveRefusedByAReadOnlyFolderIsMadeAtTheNextSavePoint) {
    if (asRoot()) GTEST_SKIP() << kRootSkips;
    const auto app = eventLoop();
    const QString folder = dir.filePath("config");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(writeFile(folder + "/tarvos.ini", "[player2]\nbank=5000\n"));
    // 0700 lets the owner make and rename entries in the folder, and 0500 keeps the owner from
    // doing so.
    const auto writable = [&](bool yes) {
        return ::chmod(QFile::encodeName(folder).constData(), yes ? 0700 : 0500) == 0;
    };
    IniSettingsStore store(folder);
    store.setValue("tarvos", "player1", "bank", "20");
    ASSERT_TRUE(writable(false));
    QCoreApplication::processEvents(); // the save of this save point fails
    ASSERT_TRUE(writable(true));
    // A fresh store on the folder finds no bank for player1, showing that the failed save left the
    // disk unchanged.
    EXPECT_TRUE(IniSettingsStore(folder).value("tarvos", "player1", "bank").isEmpty());
    // The next save point sets the same value: it is still unsaved, so it is written now.
    store.setValue("tarvos", "player1", "bank", "20");
    QCoreApplication::processEvents();
    EXPECT_EQ(IniSettingsStore(folder).value("tarvos", "player1", "bank"), "20");
    EXPECT_EQ(IniSettingsStore(folder).value("tarvos", "player2", "bank"), "5000");
}

// A plain file stands where the folder should be, so nothing can be made under it. flush returns
// without throwing or aborting, and the value stays readable in memory.
TEST_F(IniStore, AnUnwritableFolderFailsSilently) {
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniSettingsStore blocked(dir.filePath("blocker")); // a file where the folder should be
    blocked.setValue("tarvos", "player1", "bank", "1");
    blocked.flush();
    EXPECT_EQ(blocked.value("tarvos", "player1", "bank"), "1"); // kept for this run, lost on disk
}

// Two stores read the same file. b saves player2 first, then a saves player1 from its older
// reading. The file must hold both changes, so a save reads the file again and applies only the
// keys its own store changed.
TEST_F(IniStore, TwoCopiesOnOneFolderKeepEachOthersSavesAndTheLastSaveOfAKeyWins) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player1]\nbank=100\n\n[player2]\nbank=200\n"));
    IniSettingsStore a(dir.path()), b(dir.path());
    EXPECT_EQ(a.value("tarvos", "player2", "bank"), "200");
    EXPECT_EQ(b.value("tarvos", "player1", "bank"), "100");
    b.setValue("tarvos", "player2", "bank", "220");
    b.flush();
    a.setValue("tarvos", "player1", "bank", "140");
    a.flush();
    // The blank line between the sections is kept, so the merge rewrote only the two values.
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), "[player1]\nbank=140\n\n[player2]\nbank=220\n");
    // A save brings in what the other copy stored since the last read.
    EXPECT_EQ(a.value("tarvos", "player2", "bank"), "220");
    // On one slot the last save of a key wins, also when it stores the value it read.
    b.setValue("tarvos", "player1", "bank", "100");
    b.flush();
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player1", "bank"), "100");
}

TEST_F(IniStore, ManyCopiesSavingAtOnceLoseNoKey) {
    // Each child saves its own section over and over; without the lock a save that read the file just
    // before another's rename would write the other's keys back as they were.
    constexpr int kCopies = 4, kSaves = 40;
    std::vector<pid_t> children;
    for (int c = 0; c < kCopies; ++c) {
        // Each child is a separate process with its own store on the same folder, so the children
        // contend only through the file system and its lock.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, every pass builds a fresh store, sets one increasing number and flushes.
        // _exit then ends the child without running the exit handlers and destructors it inherited
        // through fork.
        if (pid == 0) {
            for (int n = 1; n <= kSaves; ++n) {
                IniSettingsStore store(dir.path());
                store.setValue("tarvos", QString("copy%1").arg(c), "saves", QString::number(n));
                store.flush();
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // Each child is collected with waitpid, and a child that crashed or exited with a nonzero
    // status fails the test.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Every copy's section must hold its last number, 40. A lower number means one save wrote back
    // another copy's older keys.
    IniSettingsStore reread(dir.path());
    for (int c = 0; c < kCopies; ++c)
        EXPECT_EQ(reread.value("tarvos", QString("copy%1").arg(c), "saves"), QString::number(kSaves)) << c;
    // Besides the file only the lock file remains, so no save left a temporary file behind.
    EXPECT_EQ(namesIn(dir.path()), QStringList({"tarvos.ini", "tarvos.ini.lock"}));
}

// The hand-edited file mixes CR LF and LF line ends, comments, a key padded with blanks,
// backslashes, a line the store cannot parse, a repeated key, a value that is not valid UTF-8 and
// a last line without a line break. After six changes, the expected bytes differ only where keys
// were set or added.
TEST_F(IniStore, ASaveChangesOnlyTheKeysItSetsAndKeepsEveryOtherByte) {
    const QByteArray handMade = "; Tarvos profiles, edited by hand\r\n"
                                "[player1]\r\n"
                                "bank = 100 \r\n"
                                "currentplayer=Ann\r\n"
                                "\r\n"
                                "; player two\r\n"
                                "[player2]\n"
                                "currentplayer=Bob\\Smith\n"
                                "path=C:\\new\\tmp\n"
                                "a line the store does not know\n"
                                "bank=200\n"
                                "bank=999\n"
                                "\n"
                                "# the last one\n"
                                "[player6]\n"
                                "currentplayer=Zo\xff\xc3\n"
                                "zorder=1";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), handMade));
    {
        IniSettingsStore store(dir.path());
        // Reading trims the blanks around the value. Writing replaces only the value itself, so
        // the saved line keeps those blanks around 140.
        EXPECT_EQ(store.value("tarvos", "player1", "bank"), "100");
        EXPECT_EQ(store.value("tarvos", "player2", "currentplayer"), "Bob\\Smith");
        EXPECT_EQ(store.value("tarvos", "player2", "path"), "C:\\new\\tmp");
        EXPECT_EQ(store.value("tarvos", "player2", "bank"), "200");
        store.setValue("tarvos", "player1", "bank", "140");
        store.setValue("tarvos", "player1", "games", "3");
        store.setValue("tarvos", "player2", "bank", "220");
        // A name stored back as it was read keeps its bytes, invalid UTF-8 and all.
        store.setValue("tarvos", "player6", "currentplayer",
                       store.value("tarvos", "player6", "currentplayer"));
        store.setValue("tarvos", "player6", "games", "1");
        // player3 is not in the file, so it becomes a new section at the end, after a blank line.
        store.setValue("tarvos", "player3", "bank", "5");
    }
    // New lines take the file's first line break.
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), QByteArray("; Tarvos profiles, edited by hand\r\n"
                                                              "[player1]\r\n"
                                                              "bank = 140 \r\n"
                                                              "currentplayer=Ann\r\n"
                                                              "games=3\r\n"
                                                              "\r\n"
                                                              "; player two\r\n"
                                                              "[player2]\n"
                                                              "currentplayer=Bob\\Smith\n"
                                                              "path=C:\\new\\tmp\n"
                                                              "a line the store does not know\n"
                                                              "bank=220\n"
                                                              "bank=999\n"
                                                              "\n"
                                                              "# the last one\n"
                                                              "[player6]\n"
                                                              "currentplayer=Zo\xff\xc3\n"
                                                              "zorder=1\r\n"
                                                              "games=1\r\n"
                                                              "\r\n"
                                                              "[player3]\r\n"
                                                              "bank=5\r\n"));
}

// One edit: the file before, the section, key and value that are set, and the exact bytes expected
// after.
struct EditCase {
    const char *name;
    QByteArray before;
    const char *section, *key, *value;
    QByteArray after;
};

// The cases cover where a new line goes next to a missing last line break, CR-only files, blank
// lines and comments before the next section, a repeated section and a repeated key. They also
// cover when a value is quoted: a backslash inside quotes is doubled and a quote is escaped, so
// C:\new "tmp" is stored as "C:\\new \"tmp\"".
const EditCase kEdits[] = {
    {"a new key after a last line without a line break", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2\n"},
    {"a new key in a file of CR line ends", "[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r"},
    {"a new key before the blank line and comment of the next section", "[a]\nx=1\n\n; b\n[b]\nz=3\n", "a",
     "y", "2", "[a]\nx=1\ny=2\n\n; b\n[b]\nz=3\n"},
    {"a new key in a section without keys", "[a]\n", "a", "x", "1", "[a]\nx=1\n"},
    {"a new key at the end of a section given twice", "[a]\nx=1\n[a]\ny=2\n", "a", "z", "3",
     "[a]\nx=1\n[a]\ny=2\nz=3\n"},
    {"a new section after a blank line", "[a]\nx=1\n", "b", "z", "3", "[a]\nx=1\n\n[b]\nz=3\n"},
    {"a new section after a file ending in a blank line", "[a]\nx=1\n\n", "b", "z", "3",
     "[a]\nx=1\n\n[b]\nz=3\n"},
    {"a new section after a last line without a line break", "[a]\nx=1", "b", "z", "3",
     "[a]\nx=1\n\n[b]\nz=3\n"},
    {"an empty value replaced", "[a]\nx=\ny=2\n", "a", "x", "5", "[a]\nx=5\ny=2\n"},
    {"a byte order mark of UTF-8 kept", "\xEF\xBB\xBF[a]\r\nx=1\r\n", "a", "x", "2",
     "\xEF\xBB\xBF[a]\r\nx=2\r\n"},
    {"the first of a key given twice replaced", "[a]\nx=1\nx=9\n", "a", "x", "2", "[a]\nx=2\nx=9\n"},
    {"a value that needs escapes written in quotes", "[a]\nx=1\n", "a", "x", "C:\\new \"tmp\"",
     "[a]\nx=\"C:\\\\new \\\"tmp\\\"\"\n"},
    {"a value with blanks at its ends written in quotes", "[a]\n", "a", "x", " Ann ", "[a]\nx=\" Ann \"\n"},
};

// Each edit is made by a temporary store that saves as it ends. It is then checked both as raw
// bytes and through a fresh store that must read the value back unchanged.
TEST_F(IniStore, ANewKeyGoesAtTheEndOfItsSectionAndANewSectionAtTheEndOfTheFile) {
    for (const EditCase &c : kEdits) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(writeFile(folder.filePath("tarvos.ini"), c.before));
        IniSettingsStore(folder.path()).setValue("tarvos", c.section, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(readAll(folder.filePath("tarvos.ini")), c.after);
        EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", c.section, c.key),
                  QString::fromUtf8(c.value));
    }
}

// 3000 section lines use 2000 names, so s0 to s999 appear twice. For s0 the first block has k0=0
// and the repeat (s=2000) has k0=20000, and the first block's value must win.
TEST_F(IniStore, AFileOfManySectionsAndKeysFindsEachFirstValue) {
    // Enough names that the table's indexes grow many times, sections given twice among them.
    QByteArray text;
    for (int s = 0; s < 3000; ++s) {
        text += "[s" + QByteArray::number(s % 2000) + "]\n";
        for (int k = 0; k < 3; ++k)
            text += "k" + QByteArray::number(k) + "=" + QByteArray::number(s * 10 + k) + "\n";
    }
    // A key found only in a late, third block of s7 must still be read.
    text += "[s7]\nlast=1\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), text));
    IniSettingsStore store(dir.path());
    for (int s = 0; s < 2000; ++s)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(store.value("tarvos", QString("s%1").arg(s), QString("k%1").arg(k)),
                      QString::number(s * 10 + k))
                << s << " " << k;
    EXPECT_EQ(store.value("tarvos", "s7", "last"), "1");
    // No section is named s2000, since the names wrap at 2000, and no block has a k3.
    EXPECT_TRUE(store.value("tarvos", "s2000", "k0").isEmpty());
    EXPECT_TRUE(store.value("tarvos", "s7", "k3").isEmpty());
    // A new key goes after the section's last line in the file.
    store.setValue("tarvos", "s1999", "new", "2");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")),
              QByteArray(text).replace("[s1999]\nk0=19990\nk1=19991\nk2=19992\n",
                                       "[s1999]\nk0=19990\nk1=19991\nk2=19992\nnew=2\n"));
}

TEST_F(IniStore, AKeySetAtTheVeryEndOfAFileIsReplacedBeforeTheNewKeyAfterIt) {
    // An empty value at the end: its replacement and the new key's line start at the same byte.
    for (const QByteArray &before : {QByteArray("[a]\nx=1"), QByteArray("[a]\nx=")}) {
        SCOPED_TRACE(before.constData());
        QTemporaryDir folder;
        ASSERT_TRUE(writeFile(folder.filePath("tarvos.ini"), before));
        {
            IniSettingsStore store(folder.path());
            store.setValue("tarvos", "a", "y", "3");
            // y is set before x, yet x's line comes first in the saved file, so the edits that
            // meet at the end are applied in file order, not in the order of the calls.
            store.setValue("tarvos", "a", "x", "2");
        }
        EXPECT_EQ(readAll(folder.filePath("tarvos.ini")), "[a]\nx=2\ny=3\n");
    }
}

// The text after the equals sign as written in the file, and the value it must read as.
struct BackslashCase {
    const char *stored;
    const char *reads;
};

// Outside quotes a backslash is literal, except in the doubled-backslash and escaped-quote forms.
// Inside quotes the store's escapes apply, and unknown ones are kept as written. Unquoted values
// lose the blanks at their ends, and a lone quote reads as itself.
const BackslashCase kBackslashes[] = {
    {"Bob\\Smith", "Bob\\Smith"},     // written by hand: a backslash stands for itself
    {"C:\\new\\tmp", "C:\\new\\tmp"}, // ... also before letters that would make an escape
    {"ends in \\", "ends in \\"},
    {"back\\\\slash", "back\\slash"}, // an earlier version's form of a backslash
    {"say \\\"hi\\\"", "say \"hi\""}, // ... and of a double quote
    {"\"  padded  \"", "  padded  "},
    {"\"two\\nlines\\r\\ttab\\x01\"", "two\nlines\r\ttab\x01"}, // in quotes, the escapes the store writes
    {"\"C:\\\\new\"", "C:\\new"},
    {"\"odd \\q and \\x1 escapes\"", "odd \\q and \\x1 escapes"},
    {"\"Bob\"", "Bob"},
    {"  spaced  ", "spaced"},
    {"\"", "\""},
};

// All cases go into one section as k0, k1 and so on, so each is read on its own from a single
// file.
TEST_F(IniStore, ABackslashEscapesOnlyInsideQuotesOrAsAnEarlierVersionWroteIt) {
    QByteArray text = "[s]\n";
    for (int i = 0; i < int(std::size(kBackslashes)); ++i)
        text += "k" + QByteArray::number(i) + "=" + kBackslashes[i].stored + "\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), text));
    IniSettingsStore store(dir.path());
    for (int i = 0; i < int(std::size(kBackslashes)); ++i)
        EXPECT_EQ(store.value("tarvos", "s", QString("k%1").arg(i)), QString::fromUtf8(kBackslashes[i].reads))
            << kBackslashes[i].stored;
}

// Four encodings are tried: both byte orders, each with and without a mark. The expected file is
// built in the same encoding, so a match shows that the store wrote UTF-16 back in the file's own
// byte order, with or without its mark as before.
TEST_F(IniStore, AUtf16FileIsWrittenBackInItsOwnFormChangingOnlyTheKeysSet) {
    // A character beyond the BMP (two code units) before a value that is replaced, and a new value that
    // begins with U+FEFF.
    const QString before =
        QStringLiteral("[player1]\r\nbank=33\r\n\r\n[player2]\r\ncurrentplayer=Bj\u00f6rk\r\n"
                       "\U0001F600=\U0001F600 old\r\nnote=x\r\n");
    const QString after = QStringLiteral("[player1]\r\nbank=34\r\n\r\n[player2]\r\ncurrentplayer="
                                         "Bj\u00f6rk\r\n\U0001F600=new\r\nnote=\ufeffAnn\r\ngames=1\r\n\r\n"
                                         "[player3]\r\nbank=7\r\n");
    for (const bool bigEndian : {false, true})
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") +
                         (mark ? "-endian with" : "-endian without") + " a byte order mark");
            QTemporaryDir folder;
            ASSERT_TRUE(writeFile(folder.filePath("tarvos.ini"), utf16(before, bigEndian, mark)));
            {
                IniSettingsStore store(folder.path());
                store.setValue("tarvos", "player1", "bank", "34");
                // currentplayer is set to the value it already has, which must leave its bytes as
                // they were.
                store.setValue("tarvos", "player2", "currentplayer", QStringLiteral("Bj\u00f6rk"));
                // A key named by a character beyond the BMP is found, and its value starts with
                // that character's surrogate pair.
                EXPECT_EQ(store.value("tarvos", "player2", QStringLiteral("\U0001F600")),
                          QStringLiteral("\U0001F600 old"));
                store.setValue("tarvos", "player2", QStringLiteral("\U0001F600"), "new");
                store.setValue("tarvos", "player2", "note", QStringLiteral("\ufeffAnn"));
                store.setValue("tarvos", "player2", "games", "1");
                store.setValue("tarvos", "player3", "bank", "7");
            }
            EXPECT_EQ(readAll(folder.filePath("tarvos.ini")), utf16(after, bigEndian, mark));
            EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", "player2", "note"),
                      QStringLiteral("\ufeffAnn"));
        }
}

// Regular files that cannot be read as profiles.
struct UnusableFile {
    // A name for SCOPED_TRACE and the bytes of a regular file the store must refuse to read as
    // profiles.
    const char *name;
    QByteArray bytes;
};

// The cases are a file one byte over kMaxReadSize, text with no section header, nothing but
// comments, and NUL in UTF-8 or in UTF-16, or NUL bytes in a pattern that is neither.
const UnusableFile kUnusableFiles[] = {
    {"a file one byte over the size bound", paddedProfiles(IniSettingsStore::kMaxReadSize + 1)},
    {"a text with no section", "bank=5000\nThese are my players:\n Ann 500\n"},
    {"a file of nothing but comments", "; [player1]\n"},
    {"UTF-8 with a NUL byte", QByteArray("[player2]\nbank=5000\n\0\n", 22)},
    {"UTF-16 with a NUL character", utf16(QStringLiteral("[player2]\nbank=5000\n") + QChar(0), false)},
    {"NUL bytes that are not UTF-16", QByteArray("[\0\0\0p]\n", 7)},
};

// Both applications' files are unusable. After a save, each must be replaced by a new file holding
// only the new key, with the old bytes kept whole under the file's name plus .unreadable- and a
// timestamp.
TEST_F(IniStore, ARegularFileThatCannotBeReadIsKeptUnderANameOfItsOwnAndANewFileIsWritten) {
    // Eight digits of date and six of time, as yyyyMMdd-HHmmss in the next test.
    const QRegularExpression setAsideName(R"(^(tarvos|kestrun)\.ini\.unreadable-\d{8}-\d{6}$)");
    for (const UnusableFile &kind : kUnusableFiles) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        for (const char *file : {"tarvos.ini", "kestrun.ini"})
            ASSERT_TRUE(writeFile(folder.filePath(file), kind.bytes));
        {
            IniSettingsStore store(folder.path());
            EXPECT_TRUE(store.value("tarvos", "player2", "bank").isEmpty());
            store.setValue("tarvos", "player1", "bank", "20");
            store.setValue("kestrun", "notice", "autoplay", "-1");
        }
        EXPECT_EQ(readAll(folder.filePath("tarvos.ini")), "[player1]\nbank=20\n");
        EXPECT_EQ(readAll(folder.filePath("kestrun.ini")), "[notice]\nautoplay=-1\n");
        const QStringList aside = namesIn(folder.path()).filter(".unreadable-");
        ASSERT_EQ(aside.size(), 2) << namesIn(folder.path()).join(' ').toStdString();
        for (const QString &name : aside) {
            EXPECT_TRUE(setAsideName.match(name).hasMatch()) << name.toStdString();
            EXPECT_TRUE(readAll(folder.filePath(name)) == kind.bytes) << name.toStdString();
        }
        // Once set aside, the next save has a file to keep.
        IniSettingsStore(folder.path()).setValue("tarvos", "player2", "bank", "1");
        // Still two: the new files are readable, so nothing more is set aside.
        EXPECT_EQ(namesIn(folder.path()).filter(".unreadable-").size(), 2);
    }
}

// Five set-aside names, one for each second from now, are taken in advance. Whichever of those
// seconds the save runs in, its plain name is taken, so the store must add a -2 suffix rather than
// overwrite.
TEST_F(IniStore, AnUnreadableFileIsNeverSetAsideOverAnotherFile) {
    const QByteArray unreadable = "hello world\nbank=500\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), unreadable));
    // Every name the save could take within the next seconds is taken already.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 5; ++s) {
        // The same format as the set-aside names: the date as yyyyMMdd, a dash, then the time as
        // HHmmss.
        taken << "tarvos.ini.unreadable-" + now.addSecs(s).toString("yyyyMMdd-HHmmss");
        ASSERT_TRUE(writeFile(dir.filePath(taken.back()), "taken"));
    }
    IniSettingsStore(dir.path()).setValue("tarvos", "player1", "bank", "20");
    for (const QString &name : taken)
        EXPECT_EQ(readAll(dir.filePath(name)), "taken") << name.toStdString();
    const QStringList numbered =
        namesIn(dir.path()).filter(QRegularExpression(R"(unreadable-\d{8}-\d{6}-2$)"));
    ASSERT_EQ(numbered.size(), 1) << namesIn(dir.path()).join(' ').toStdString();
    EXPECT_EQ(readAll(dir.filePath(numbered[0])), unreadable);
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), "[player1]\nbank=20\n");
}

// Only tarvos.ini.tmp- followed by exactly six letters or digits counts as a left-over temporary
// file. Another application's prefix, a five- or seven-character tail, an underscore, another
// suffix or a folder of that name must all survive the save.
TEST_F(IniStore, ASaveRemovesTheTemporaryFilesThatKilledSavesLeftAndNothingElse) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player2]\nbank=5000\n"));
    const QStringList leftovers = {"tarvos.ini.tmp-AbC123", "tarvos.ini.tmp-000000"};
    const QStringList others = {"kestrun.ini.tmp-AbC123", "tarvos.ini.bak",        "tarvos.ini.tmp-AbC12",
                                "tarvos.ini.tmp-AbC1234", "tarvos.ini.tmp-AbC_12", "tarvos.ini.k3x9"};
    for (const QString &name : leftovers + others)
        ASSERT_TRUE(writeFile(dir.filePath(name), "[player1]\nbank=1\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("tarvos.ini.tmp-Folder"));
    IniSettingsStore(dir.path()).setValue("tarvos", "player1", "bank", "20");
    // The lock file is new, made when the save took the lock.
    QStringList expected = others + QStringList{"tarvos.ini", "tarvos.ini.lock", "tarvos.ini.tmp-Folder"};
    expected.sort();
    EXPECT_EQ(namesIn(dir.path()), expected);
}

// setValue comes before the limit, and processEvents runs the deferred save while writes past 16
// bytes fail, so the file keeps its old bytes. The same value set again must still count as
// unsaved and reach the disk at the next turn.
TEST_F(IniStore, AFailedSaveIsMadeAtTheNextSavePointAlsoWhenItsValuesAreUnchanged) {
    const auto app = eventLoop();
    const QByteArray old = "[player2]\nbank=5000\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), old));
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "currentplayer", QString(100, 'A'));
    {
        // A file-size limit of 16 bytes: the save fails with EFBIG, as on a full disk.
        rlimit saved = {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it
        // makes the write fail with EFBIG instead.
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so the saved limits can be put back afterwards.
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QCoreApplication::processEvents();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), old);
    store.setValue("tarvos", "player1", "currentplayer", QString(100, 'A'));
    QCoreApplication::processEvents();
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player1", "currentplayer"), QString(100, 'A'));
}

// Sets the file-size limit to 16 bytes while it lives: every longer write fails with EFBIG, as on a
// full disk.
struct TinyFileSizeLimit {
    // The destructor restores the limit and then the signal handler. ok is false when setrlimit
    // failed, and tests assert it before relying on the limit.
    TinyFileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 16;
        ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TinyFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    rlimit saved = {};
    // The handler that was in place before, restored by the destructor; SIG_DFL until the
    // constructor replaces it.
    void (*previous)(int) = SIG_DFL;
    bool ok = false;
};

// An unreadable file may be set aside only as part of a save that succeeds. When the new file
// cannot be written, the old one is back under its own name, and only the file and the lock
// remain.
TEST_F(IniStore, AnUnreadableFileSetAsideForASaveThatFailsIsTakenBackWhole) {
    const QByteArray unreadable = "bank=5000\nThese are my players\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), unreadable));
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "currentplayer", QString(100, 'A'));
    {
        const TinyFileSizeLimit full;
        ASSERT_TRUE(full.ok);
        store.flush();
    }
    EXPECT_EQ(namesIn(dir.path()), QStringList({"tarvos.ini", "tarvos.ini.lock"}));
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), unreadable);
    // With room again, the file is set aside once and the new one written.
    store.flush();
    const QStringList aside = namesIn(dir.path()).filter(".unreadable-");
    ASSERT_EQ(aside.size(), 1) << namesIn(dir.path()).join(' ').toStdString();
    EXPECT_EQ(readAll(dir.filePath(aside[0])), unreadable);
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player1", "currentplayer"), QString(100, 'A'));
}

// Six profiles and the notice on disk, and a save of both files that the disk has no room for.
struct FullDisk : ::testing::Test {
    QTemporaryDir dir;
    // Set by each test before saveOnAFullDisk: either the temporary folder or a small file system
    // mounted inside it.
    QString folder;
    QByteArray oldProfiles;
    const QByteArray oldNotice = "[notice]\nautoplay=0\n";

    // Six sections, each with a bank and a player name and built by iniText, and a notice file of
    // one key.
    void writeOldFiles() {
        std::vector<IniSection> sections;
        for (int slot = 1; slot <= 6; ++slot)
            sections.push_back(
                {QString("player%1").arg(slot),
                 {{"bank", QString::number(1000 * slot)}, {"currentplayer", QString("P%1").arg(slot)}}});
        oldProfiles = iniText(sections);
        ASSERT_TRUE(writeFile(folder + "/tarvos.ini", oldProfiles));
        ASSERT_TRUE(writeFile(folder + "/kestrun.ini", oldNotice));
    }

    // Saves while the disk is full, checks that the old files are kept byte for byte, then saves again
    // once there is room.
    void saveOnAFullDisk(const std::function<void()> &makeFull, const std::function<void()> &makeRoom) {
        writeOldFiles();
        // A value of 3000 characters makes the new profile file much larger than the old one, so
        // it cannot be written once the disk is full.
        const QString longer = QString(3000, '9');
        IniSettingsStore store(folder);
        ASSERT_EQ(store.value("tarvos", "player3", "bank"), "3000");
        store.setValue("tarvos", "player1", "games", longer);
        store.setValue("kestrun", "notice", "autoplay", "-1");
        // makeFull runs after the sets and before the flush, so only the save meets the full disk.
        makeFull();
        store.flush();
        makeRoom();

        QFile tarvos(folder + "/tarvos.ini"), kestrun(folder + "/kestrun.ini");
        ASSERT_TRUE(tarvos.open(QIODevice::ReadOnly) && kestrun.open(QIODevice::ReadOnly));
        EXPECT_EQ(tarvos.readAll(), oldProfiles);
        EXPECT_EQ(kestrun.readAll(), oldNotice);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(".ini.tmp-"), QStringList())
            << "a half-written copy is left behind";
        EXPECT_EQ(store.value("tarvos", "player1", "games"), longer); // kept for this run

        // The values kept in memory reach the disk at the next save.
        store.flush();
        // A fresh store reads the second save's file: the long value, the untouched sixth profile
        // and the notice must all be there.
        IniSettingsStore reread(folder);
        EXPECT_EQ(reread.value("tarvos", "player1", "games"), longer);
        EXPECT_EQ(reread.value("tarvos", "player6", "bank"), "6000");
        EXPECT_EQ(reread.value("kestrun", "notice", "autoplay"), "-1");
    }
};

// The full disk is imitated with RLIMIT_FSIZE. makeFull ignores SIGXFSZ and lowers the soft limit
// to 16 bytes, and makeRoom restores both.
TEST_F(FullDisk, ASaveBeyondTheFileSizeLimitLeavesTheOldFilesByteForByte) {
    folder = dir.path();
    // Every write past the first 16 bytes of a file fails (EFBIG), as on a disk that has run out of room.
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = SIG_DFL;
    saveOnAFullDisk(
        [&] {
            previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 16;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        },
        [&] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
        });
}

// A real full file system: a 64 KiB tmpfs is mounted on a subfolder, which needs root, and the
// test is skipped where the mount fails.
TEST_F(FullDisk, ASaveOnAFullFileSystemLeavesTheOldFilesByteForByte) {
    folder = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    // A unique_ptr with a custom deleter detaches the mount whenever the test leaves, a failed
    // assertion included.
    const std::unique_ptr<const char, void (*)(const char *)> unmount(
        mountPoint.constData(), [](const char *path) { ::umount2(path, MNT_DETACH); });
    const QString filler = folder + "/filler";
    saveOnAFullDisk(
        [&] {
            QFile fill(filler);
            // Unbuffered, so each 4096-byte write reaches the file system, and the loop stops at
            // the first short or failed write, when the tmpfs is full.
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'f');
            while (fill.write(page) == page.size()) {
            }
        },
        [&] { QFile::remove(filler); });
}

// What is written to stderr while it lives, through a pipe (a file would be held to a file-size limit).
class CapturedStderr {
public:
    CapturedStderr() {
        // stderr's own buffer is flushed first, so text written before the capture does not end up
        // in the pipe.
        std::fflush(stderr);
        // If the pipe cannot be made, saved_ stays -1, fd 2 is left alone and text() returns an
        // empty string.
        if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
        ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
        // fd 2 is saved and then pointed at the pipe's write end. The read end is non-blocking, so
        // draining never waits.
        saved_ = ::dup(2);
        ::dup2(pipe_[1], 2);
    }
    // Ending the capture in the destructor restores fd 2 even when a test never asks for the text.
    ~CapturedStderr() { text(); }
    // What was written so far; ends the capture.
    std::string text() {
        // Only the first call restores fd 2 and drains the pipe, and later calls return the same
        // collected text.
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            ::close(pipe_[1]);
            saved_ = -1;
            char buffer[4096];
            // With the write end closed, read returns 0 at the end of the data. With the
            // non-blocking flag, an empty pipe gives -1 rather than a wait.
            for (ssize_t got; (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0;)
                text_.append(buffer, got);
            ::close(pipe_[0]);
        }
        return text_;
    }

private:
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

// --- what a save writes, and when it touches the file ------------------------------------------------

TEST_F(IniStore, AKeyHeldAsItWasIsWrittenOnlyWhereTheFileLacksItSoAnotherCopysSaveStays) {
    // a saves a new bank, while b still holds the old reading and only holds values through
    // setValueIfMissing. b's save must not restore bank=100 or touch currentplayer, and it adds
    // only games, which the file lacks.
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player1]\nbank=100\ncurrentplayer=Ann\n"));
    IniSettingsStore a(dir.path()), b(dir.path());
    ASSERT_EQ(b.value("tarvos", "player1", "bank"), "100");
    a.setValue("tarvos", "player1", "bank", "160");
    ASSERT_TRUE(a.flush());
    // The other copy changed nothing: it holds what it read, and the default of a key it lacked.
    b.setValueIfMissing("tarvos", "player1", "bank", "100");
    b.setValueIfMissing("tarvos", "player1", "currentplayer", "Ann");
    b.setValueIfMissing("tarvos", "player1", "games", "0");
    EXPECT_TRUE(b.flush());
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), "[player1]\nbank=160\ncurrentplayer=Ann\ngames=0\n");
    // The save read the file again, so b now sees a's bank.
    EXPECT_EQ(b.value("tarvos", "player1", "bank"), "160");
}

TEST_F(IniStore, ASaveWithNothingToWriteTouchesNoFile) {
    const QByteArray old = "[player1]\nbank=100\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), old));
    IniSettingsStore store(dir.path());
    store.setValueIfMissing("tarvos", "player1", "bank", "100");
    // Every held value matches the file, so the flush succeeds without taking the lock, and not
    // even the lock file is made.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(namesIn(dir.path()), QStringList({"tarvos.ini"})) << "the lock was taken";
    // Once a key is written, holding it again writes nothing more either.
    store.setValue("tarvos", "player1", "games", "1");
    ASSERT_TRUE(store.flush());
    // The lock file is removed, so the next check can show that the later flush again touches
    // nothing.
    ASSERT_TRUE(QFile::remove(dir.filePath("tarvos.ini.lock")));
    store.setValueIfMissing("tarvos", "player1", "games", "1");
    store.setValueIfMissing("tarvos", "player1", "bank", "100");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(namesIn(dir.path()), QStringList({"tarvos.ini"}));
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), old + "games=1\n");
}

// What tells whether a save put a new file in place: its inode and its times.
std::optional<ini::FileStamp> stampAt(const QString &path) {
    // stampOf gives a size below zero for a path it could not examine. That becomes nullopt, so a
    // missing file compares differently from any present one.
    const ini::FileStamp stamp = ini::stampOf(QFile::encodeName(path));
    return stamp.size < 0 ? std::nullopt : std::optional(stamp);
}

TEST_F(IniStore, ASaveThatChangesNoByteLeavesTheFileItselfInPlace) {
    // Set as it stands (a change of this run), held as it was, or both: no byte of the file changes,
    // so it is not replaced (every replace puts a new inode in place, synced to disk).
    const QByteArray old = "; kept\n[player1]\nbank = 100\r\ngames=3\n";
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "set to the value it has" : "held as it was");
        QTemporaryDir folder;
        const QString path = folder.filePath("tarvos.ini");
        ASSERT_TRUE(writeFile(path, old));
        const auto before = stampAt(path);
        IniSettingsStore store(folder.path());
        ASSERT_EQ(store.value("tarvos", "player1", "bank"), "100");
        if (changed) store.setValue("tarvos", "player1", "bank", "100");
        store.setValueIfMissing("tarvos", "player1", "games", "3");
        EXPECT_TRUE(store.flush(Flush::Close));
        // An equal stamp means the same inode and times, so the file was neither rewritten nor
        // replaced.
        EXPECT_EQ(stampAt(path), before);
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(namesIn(folder.path()).filter(".tmp-"), QStringList());
    }
}

// A change made to the file from outside while the game runs, and what the next save leaves.
struct LostFromTheFile {
    const char *name;
    std::function<bool(const QString &path)> change;
    const char *after; // the file once saved
    bool setAside;     // the changed file is kept beside it
    bool left;         // the changed file lacked nothing and is left in place
};

// Puts a new file (a new inode) in the place of the old one, as an editor saving it does.
bool replaceWith(const QString &path, const QByteArray &bytes) {
    // The bytes are written beside the file and renamed over it, which gives the path a new inode
    // while the store still holds the old stamp.
    return writeFile(path + ".new", bytes) &&
           ::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0;
}

// The file starts with player1's bank 5180 and games 3, and player2's bank 7. When bank or the
// whole file is lost, the next save writes back only what the file lacks. A replacement with other
// values keeps them, and an unreadable replacement is set aside first.
const LostFromTheFile kLostFromTheFile[] = {
    {"a key deleted in place",
     [](const QString &p) { return writeFile(p, "[player1]\ngames=3\n[player2]\nbank=7\n"); },
     "[player1]\ngames=3\nbank=5180\n[player2]\nbank=7\n", false, false},
    {"the file removed", [](const QString &p) { return QFile::remove(p); }, "[player1]\nbank=5180\ngames=3\n",
     false, false},
    {"the file emptied", [](const QString &p) { return writeFile(p, ""); }, "[player1]\nbank=5180\ngames=3\n",
     false, false},
    {"the file replaced by a short one",
     [](const QString &p) { return replaceWith(p, "[player1]\nbank=5180\n"); },
     "[player1]\nbank=5180\ngames=3\n", false, false},
    {"the file replaced by one that cannot be read",
     [](const QString &p) { return replaceWith(p, QByteArray("[player1]\nbank=\0\n", 17)); },
     "[player1]\nbank=5180\ngames=3\n", true, false},
    // Keys changed or added by another copy or by hand stay: only what the file lacks is written.
    {"another copy's save",
     [](const QString &p) { return replaceWith(p, "[player1]\nbank=9000\ngames=4\n"); },
     "[player1]\nbank=9000\ngames=4\n", false, true},
    {"the file's times changed",
     [](const QString &p) {
         // Null times set both of the file's times to now, changing its stamp without changing a
         // byte.
         return ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), nullptr, 0) == 0;
     },
     "[player1]\nbank=5180\ngames=3\n[player2]\nbank=7\n", false, true},
};

// savePoint stands in for the game: it holds each value of slot one as it was, then flushes. The
// first call must touch nothing. Then the outside change is made, and a closing save must leave
// the expected bytes.
TEST_F(IniStore, WhatTheFileLostWhileTheGameRanIsWrittenBackAtTheNextSave) {
    for (const LostFromTheFile &c : kLostFromTheFile) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("tarvos.ini");
        ASSERT_TRUE(writeFile(path, "[player1]\nbank=5180\ngames=3\n[player2]\nbank=7\n"));
        IniSettingsStore store(folder.path());
        // Every save point of the game hands the store every value of its slot.
        const auto savePoint = [&](Flush when) {
            store.setValueIfMissing("tarvos", "player1", "bank", "5180");
            store.setValueIfMissing("tarvos", "player1", "games", "3");
            return store.flush(when);
        };
        ASSERT_TRUE(savePoint(Flush::SavePoint));
        ASSERT_EQ(namesIn(folder.path()), QStringList({"tarvos.ini"})) << "an unchanged file was touched";
        ASSERT_TRUE(c.change(path));
        const auto changed = stampAt(path);
        EXPECT_TRUE(savePoint(Flush::Close));
        EXPECT_EQ(readAll(path), c.after);
        EXPECT_EQ(namesIn(folder.path()).filter(".unreadable-").size(), c.setAside ? 1 : 0);
        if (c.left) {
            EXPECT_EQ(stampAt(path), changed) << "a file that lacked nothing was replaced";
        }
    }
}

// b sets a key without saving, then refresh reads the file again. The key that a saved appears,
// and b's unsaved bank survives the reread.
TEST_F(IniStore, RefreshReadsWhatAnotherCopyStoredAndKeepsWhatThisRunHasNotSaved) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player1]\nbank=100\n"));
    IniSettingsStore a(dir.path()), b(dir.path());
    ASSERT_TRUE(b.value("tarvos", "player2", "currentplayer").isEmpty());
    a.setValue("tarvos", "player2", "currentplayer", "Zed");
    ASSERT_TRUE(a.flush());
    b.setValue("tarvos", "player1", "bank", "5");
    // Until refresh, b answers from its earlier reading and does not see a's save.
    EXPECT_TRUE(b.value("tarvos", "player2", "currentplayer").isEmpty());
    b.refresh();
    EXPECT_EQ(b.value("tarvos", "player2", "currentplayer"), "Zed");
    EXPECT_EQ(b.value("tarvos", "player1", "bank"), "5");
}

TEST_F(IniStore, AStrayByteAfterUtf16TextStaysLastAndTheFileDoesNotGrowFromSaveToSave) {
    // A line break appended by a tool that knows no UTF-16, after the text.
    const QString before = QStringLiteral("[player1]\r\nbank=33\r\n");
    const QString after = QStringLiteral("[player1]\r\nbank=34\r\ngames=1\r\n\r\n[player3]\r\nbank=7\r\n");
    for (const bool bigEndian : {false, true})
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") +
                         (mark ? "-endian with" : "-endian without") + " a byte order mark");
            QTemporaryDir folder;
            // The stray byte is one LF, which leaves an odd count after the UTF-16 text. Two saves
            // in a row must each give the same bytes, with that byte kept last and not doubled.
            ASSERT_TRUE(writeFile(folder.filePath("tarvos.ini"), utf16(before, bigEndian, mark) + '\n'));
            EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", "player1", "bank"), "33");
            for (int save = 0; save < 2; ++save) {
                IniSettingsStore store(folder.path());
                store.setValue("tarvos", "player1", "bank", "34");
                store.setValue("tarvos", "player1", "games", "1");
                store.setValue("tarvos", "player3", "bank", "7");
                ASSERT_TRUE(store.flush());
                EXPECT_EQ(readAll(folder.filePath("tarvos.ini")), utf16(after, bigEndian, mark) + '\n')
                    << save;
            }
            IniSettingsStore reread(folder.path());
            EXPECT_EQ(reread.value("tarvos", "player1", "games"), "1");
            EXPECT_EQ(reread.value("tarvos", "player3", "bank"), "7");
            EXPECT_EQ(namesIn(folder.path()).filter(".unreadable-"), QStringList());
        }
}

TEST_F(IniStore, AFileOfProfilesOfTheSizeBoundTakesEveryKeyTheGameWritesAtItsLongest) {
    // Six profiles with every number at its widest and a name of twelve control characters (four bytes
    // each once escaped), in UTF-16, added to a file of exactly the size bound that holds none of them;
    // the file it grows to is read again.
    const QString name(12, QChar(1));
    // The text around the padding is 12 characters: [other], CR LF, a semicolon and a final CR LF.
    // At two bytes each plus a two-byte mark, (kMaxFileSize - 2) / 2 - 12 characters of padding
    // fill the file to the size the next assertion checks.
    const QString padding = QString((IniSettingsStore::kMaxFileSize - 2) / 2 - 12, u'x');
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), utf16("[other]\r\n;" + padding + "\r\n", false)));
    ASSERT_EQ(QFileInfo(dir.filePath("tarvos.ini")).size(), IniSettingsStore::kMaxFileSize);
    const QStringList keys = {"howmanyspins", "soundonoff",     "machinepay",   "winroll",
                              "reelspeed",    "amountinvested", "wager",        "total",
                              "bank",         "games",          "currentplayer"};
    {
        IniSettingsStore store(dir.path());
        for (int slot = 1; slot <= 6; ++slot)
            for (const QString &key : keys)
                store.setValue("tarvos", QString("player%1").arg(slot), key,
                               key == "currentplayer" ? name : QStringLiteral("-2147483648"));
        // The save must succeed, and the reread below must find the last profile's name, so the
        // grown file is still read.
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player6", "currentplayer"), name);
}

// --- the lock, and saves that fail ---------------------------------------------------------------

// The lock of a settings file held by another open file, as another program would hold it.
struct HeldLock {
    // Opens the file's .lock beside it and takes an exclusive flock without waiting, and locked
    // tells whether that worked. Closing the descriptor in the destructor releases the lock.
    explicit HeldLock(const QString &file) {
        fd = ::open(QFile::encodeName(file + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { ::close(fd); }
    int fd = -1;
    bool locked = false;
};

TEST_F(IniStore, ALockHeldElsewhereFailsEachSavePointAfterAShortWaitAndTheWholeCloseAfterItsOwn) {
    const QByteArray old = "[player2]\nbank=5000\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), old));
    // waited() measures on this clock from its value when the lambda is made, and the store is
    // handed the same clock for its lock waits.
    tarvos::support::VirtualClock clock(1000);
    const auto waited = [&, start = clock.nowMs()] { return clock.nowMs() - start; };
    // Bounds that are no whole number of the wait's short sleeps: the last sleep ends at the bound.
    IniSettingsStore store(dir.path(), {21ms, 101ms, &clock});
    store.setValue("tarvos", "player1", "bank", "20");
    {
        const HeldLock other(dir.filePath("tarvos.ini"));
        ASSERT_TRUE(other.locked);
        CapturedStderr said;
        // Each save point waits its 21 ms and fails, so two of them give 42. The close then waits
        // until 101 ms after its own start, making 143. Later saves within the close, a save point
        // among them, wait no further because its bound has passed.
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(waited(), 21);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(waited(), 42);
        // The close's saves wait 101 ms together from its start, then go on.
        EXPECT_FALSE(store.flush(Flush::Close));
        EXPECT_EQ(waited(), 143);
        // ... a save point within the close among them.
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush(Flush::Close));
        EXPECT_EQ(waited(), 143);
        const std::string line = "tarvos: cannot save " + dir.filePath("tarvos.ini").toStdString() +
                                 ": the file is locked by another program\n";
        EXPECT_EQ(said.text(), line + line) << "once in the run and once in the close";
        EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), old);
        // A key held as it was after a change that could not be saved is still a change.
        store.setValueIfMissing("tarvos", "player1", "bank", "20");
    }
    // With the lock released, the close's save succeeds at once, and player1 is added as a new
    // section after a blank line.
    EXPECT_TRUE(store.flush(Flush::Close));
    EXPECT_EQ(waited(), 143);
    EXPECT_EQ(readAll(dir.filePath("tarvos.ini")), old + "\n[player1]\nbank=20\n");
}

// A clock on which every sleep takes longer than asked, as on a busy machine.
struct SlowClock final : tarvos::platform::Clock {
    tarvos::support::VirtualClock time{1000};
    int oversleepMs = 3;
    // Every sleep takes three milliseconds more than asked, and everything else is passed on to
    // the virtual clock.
    std::int64_t nowMs() const override { return time.nowMs(); }
    void sleep(int ms) override { time.sleep(ms + oversleepMs); }
    void doEvents() override { time.doEvents(); }
    void post(std::function<void()> fn) override { time.post(std::move(fn)); }
    int startTimer(int intervalMs, std::function<void()> tick) override {
        return time.startTimer(intervalMs, std::move(tick));
    }
    void stopTimer(int id) override { time.stopTimer(id); }
};

TEST_F(IniStore, TheLockWaitsEndAtTheirBoundsOnTheClockFromTheStartOfASavePointAndOfTheClose) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player2]\nbank=5000\n"));
    SlowClock clock;
    IniSettingsStore store(dir.path(), {200ms, 2000ms, &clock});
    const HeldLock other(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(other.locked);
    const CapturedStderr quiet;
    // Whatever a sleep takes, a save point ends within one short sleep past its 200 ms.
    std::int64_t start = clock.nowMs();
    store.setValue("tarvos", "player1", "bank", "20");
    EXPECT_FALSE(store.flush());
    EXPECT_GE(clock.nowMs() - start, 200);
    // The test allows 2 ms plus the clock's oversleep past the 200 ms bound.
    EXPECT_LE(clock.nowMs() - start, 200 + 2 + clock.oversleepMs);
    // The close's bound counts from its first save: a later save of the close, once the bound has
    // passed, does not wait again.
    start = clock.nowMs();
    EXPECT_FALSE(store.flush(Flush::Close));
    EXPECT_LE(clock.nowMs() - start, 2000 + 2 + clock.oversleepMs);
    // 1500 ms pass on the clock outside the store, so the close's bound, counted from its first
    // save, has passed and the second close save must not wait again.
    clock.time.sleep(1500);
    EXPECT_FALSE(store.flush(Flush::Close));
    EXPECT_LE(clock.nowMs() - start, 1500 + 2000 + 2 + clock.oversleepMs);
}

// The close's first save succeeds before the lock is taken elsewhere, and 600 ms of other close
// steps pass. The second save then waits only until 2000 ms after the close began, not for a full
// 2000 ms of its own.
TEST_F(IniStore, TheCloseWaitsForTheLockUntilTwoSecondsFromItsStartWithTheTimeBetweenItsSaves) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player2]\nbank=5000\n"));
    tarvos::support::VirtualClock clock(1000);
    IniSettingsStore store(dir.path(), {200ms, 2000ms, &clock});
    store.setValue("tarvos", "player1", "bank", "20");
    const std::int64_t start = clock.nowMs();
    ASSERT_TRUE(store.flush(Flush::Close)); // the close begins: its first save is made at once
    const HeldLock other(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(other.locked);
    clock.sleep(600); // the rest of the close's steps
    store.setValue("tarvos", "player1", "bank", "30");
    const CapturedStderr quiet;
    EXPECT_FALSE(store.flush(Flush::Close));
    // 600 ms of steps plus 1400 of waiting make exactly 2000.
    EXPECT_EQ(clock.nowMs() - start, 2000);
}

// A way for a save to fail, and the reason it gives (%1: the folder).
struct FailedSave {
    const char *name;
    std::function<bool(const QString &folder)> make;
    const char *reason;
};

// The cases are three wrong kinds of lock file, a folder where the file should be, and a file four
// bytes under the read bound that a new section would push past it. Each reason is the text that
// follows the path in the error line.
const FailedSave kFailedSaves[] = {
    {"a folder as the lock file", [](const QString &f) { return QDir(f).mkdir("tarvos.ini.lock"); },
     "its lock file %1/tarvos.ini.lock cannot be opened (Is a directory)"},
    {"a symbolic link as the lock file",
     [](const QString &f) { return QFile::link(f + "/elsewhere", f + "/tarvos.ini.lock"); },
     "its lock file %1/tarvos.ini.lock is a symbolic link"},
    {"a named pipe as the lock file",
     [](const QString &f) {
         return ::mkfifo(QFile::encodeName(f + "/tarvos.ini.lock").constData(), 0600) == 0;
     },
     "its lock file %1/tarvos.ini.lock is not a regular file"},
    {"a folder as the file",
     [](const QString &f) { return QFile::remove(f + "/tarvos.ini") && QDir(f).mkdir("tarvos.ini"); },
     "it is not a regular file"},
    {"a file that would grow past the size bound",
     [](const QString &f) {
         return writeFile(f + "/tarvos.ini", paddedProfiles(IniSettingsStore::kMaxReadSize - 4));
     },
     "it would grow past 1081344 bytes, the largest file the game reads; not stored: [player1] bank"},
};

TEST_F(IniStore, EachFailedSaveSaysWhyInOneLineOncePerRunAndOnceMoreInTheClose) {
    for (const FailedSave &kind : kFailedSaves) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        ASSERT_TRUE(writeFile(folder.filePath("tarvos.ini"), "[player2]\nbank=5000\n"));
        // Zero waits for the lock and an empty clock argument, so the failing saves return at
        // once.
        IniSettingsStore store(folder.path(), {0ms, 0ms, {}});
        (void)store.value("tarvos", "player2", "bank");
        // The store reads the file before the breakage is made, so only the save meets it.
        ASSERT_TRUE(kind.make(folder.path()));
        store.setValue("tarvos", "player1", "bank", "20");
        const std::string line = QString("tarvos: cannot save %1/tarvos.ini: %2\n")
                                     .arg(folder.path(), QString(kind.reason).replace("%1", folder.path()))
                                     .toStdString();
        CapturedStderr run;
        errno = ELOOP; // left by an earlier call: the reason is the save's own
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        // Two failing save points in one run print the line only once.
        EXPECT_EQ(run.text(), line);
        // The close that fails says it, although the run said it before, and only once.
        CapturedStderr close;
        EXPECT_FALSE(store.flush(Flush::Close));
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush(Flush::Close));
        EXPECT_EQ(close.text(), line);
    }
}

// Changes of player 1's keys in a file of exactly the read bound, and which of them it takes.
struct ChangeAtTheBound {
    const char *name;
    std::vector<std::pair<QString, QString>> set; // key, new value, in the order set
    QStringList stored;                           // the keys whose new value the file holds after
    const char *notStored;                        // the keys the line names; none when all are stored
};

// Each change is judged against the length of the old value. bank 100 to 120 keeps the size,
// amountinvested 90 to 110 grows it by a byte, and wager 10 to 0 shrinks it by one, which lets
// amountinvested, earlier in the file, take the byte before bank. A new key line costs its whole
// length, so the name that loses four characters makes room for the four-byte w=1 but not for
// games=3.
const ChangeAtTheBound kChangesAtTheBound[] = {
    {"a change of the same size", {{"bank", "120"}}, {"bank"}, nullptr},
    {"a change that grows the file", {{"amountinvested", "110"}}, {}, "[player1] amountinvested"},
    {"a coin: one change that grows and one of the same size",
     {{"amountinvested", "110"}, {"bank", "120"}},
     {"bank"},
     "[player1] amountinvested"},
    // A shorter value makes room for the first change that grows, in the order of the file's keys.
    {"two changes that grow and one that makes room for one of them",
     {{"bank", "1000"}, {"amountinvested", "110"}, {"wager", "0"}},
     {"amountinvested", "wager"},
     "[player1] bank"},
    // A shorter name makes room for the key of four bytes, not for the one before it.
    {"keys the file lacks",
     {{"currentplayer", "Ann"}, {"games", "3"}, {"w", "1"}},
     {"currentplayer", "w"},
     "[player1] games"},
};

TEST_F(IniStore, AFileAtTheReadBoundTakesEveryChangeThatFitsAndSaysWhichItCannotTake) {
    // A full profile that balances (bank = amountinvested - wager + total), the rest other sections.
    const QByteArray profile = "[player1]\nhowmanyspins=0\nsoundonoff=0\nmachinepay=5\nwinroll=0\n"
                               "reelspeed=1\namountinvested=90\nwager=10\ntotal=20\nbank=100\n"
                               "currentplayer=Annabel\n\n[other]\n";
    // The profile is padded to exactly kMaxReadSize bytes, so any change that grows the file would
    // cross the bound.
    const QByteArray old = paddedProfiles(IniSettingsStore::kMaxReadSize, profile);
    for (const ChangeAtTheBound &c : kChangesAtTheBound) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("tarvos.ini");
        ASSERT_TRUE(writeFile(path, old));
        IniSettingsStore store(folder.path());
        ASSERT_EQ(store.value("tarvos", "player1", "bank"), "100");
        for (const auto &[key, value] : c.set)
            store.setValue("tarvos", "player1", key, value);
        // The game's close saves twice; the second has only what the first left out to store, and says
        // nothing more.
        CapturedStderr said;
        // Each close save returns false while anything stays unstored, and together the two print
        // one line.
        EXPECT_EQ(store.flush(Flush::Close), c.notStored == nullptr);
        EXPECT_EQ(store.flush(Flush::Close), c.notStored == nullptr);
        EXPECT_EQ(said.text(), c.notStored ? "tarvos: cannot save " + path.toStdString() +
                                                 ": it would grow past 1081344 bytes, the largest file the "
                                                 "game reads; not stored: " +
                                                 c.notStored + "\n"
                                           : std::string());
        // Every change here keeps the file at the bound, and the rest of it as it was.
        const QByteArray now = readAll(path);
        EXPECT_EQ(now.size(), old.size());
        // The size is unchanged, and everything after the profile, the padding and other sections,
        // is byte for byte as it was.
        EXPECT_TRUE(now.endsWith(old.sliced(profile.size())));
        IniSettingsStore reread(folder.path());
        for (const auto &[key, value] : c.set)
            EXPECT_EQ(reread.value("tarvos", "player1", key),
                      c.stored.contains(key) ? value : iniValue(old, "player1", key))
                << key.toStdString();
        if (!c.notStored) continue;
        // What was left out is tried again at the next save, and stored once the file has room.
        ASSERT_TRUE(writeFile(path, QByteArray(now).replace(";xxxxxxxxxx", ";")));
        const CapturedStderr quiet;
        EXPECT_TRUE(store.flush(Flush::Close));
        for (const auto &[key, value] : c.set)
            EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", "player1", key), value)
                << key.toStdString();
    }
}

// The file-size limit imitates a full disk, and the line names the step that failed together with
// the system's error text.
TEST_F(IniStore, ASaveOnAFullDiskSaysWhy) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), "[player2]\nbank=5000\n"));
    IniSettingsStore store(dir.path());
    store.setValue("tarvos", "player1", "currentplayer", QString(100, 'A'));
    CapturedStderr said;
    {
        const TinyFileSizeLimit full;
        ASSERT_TRUE(full.ok);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(said.text(), "tarvos: cannot save " + dir.filePath("tarvos.ini").toStdString() +
                               ": the new file cannot be written (File too large)\n");
}

// Also as root, who may write it all the same: its mode says it is read-only. So is a file that cannot
// be read as profiles, which is then not set aside either.
TEST_F(IniStorePermissions, AProfileFileMadeReadOnlyIsNeverReplacedAndTheSaveSaysWhy) {
    for (const QByteArray &old :
         {QByteArray("[player1]\nbank=100\n"), QByteArray("bank=100\nno section here\n")}) {
        SCOPED_TRACE(old.constData());
        QTemporaryDir folder;
        const QString path = folder.filePath("tarvos.ini");
        ASSERT_TRUE(writeFile(path, old));
        // Mode 0444 forbids writing for everyone. The store goes by the mode, so a save running as
        // root refuses too.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        IniSettingsStore store(folder.path());
        store.setValue("tarvos", "player1", "bank", "160");
        CapturedStderr said;
        EXPECT_FALSE(store.flush(Flush::Close));
        EXPECT_EQ(said.text(), "tarvos: cannot save " + path.toStdString() + ": the file is read-only\n");
        EXPECT_EQ(readAll(path), old);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
        // The lock was taken, but no temporary or set-aside file remains, and the file's mode is
        // unchanged.
        EXPECT_EQ(namesIn(folder.path()), QStringList({"tarvos.ini", "tarvos.ini.lock"}));
    }
}

// The owner's bits decide for the owner; root, who may write any file, goes by whether its mode
// lets anyone write it.
TEST_F(IniStorePermissions, AFileThatOnlyItsGroupOrOthersMayWriteIsSavedByRootAndNotByItsOwner) {
    const QByteArray old = "[player1]\nbank=100\n";
    // 0460 lets only the group write and 0406 only others. The owner is refused by its own bits,
    // while root saves because someone may write the file.
    for (const mode_t mode : {mode_t(0460), mode_t(0406)}) {
        SCOPED_TRACE(mode);
        QTemporaryDir folder;
        const QString path = folder.filePath("tarvos.ini");
        ASSERT_TRUE(writeFile(path, old));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        IniSettingsStore store(folder.path());
        store.setValue("tarvos", "player1", "bank", "160");
        CapturedStderr said;
        // flush succeeds exactly when the test runs as root.
        EXPECT_EQ(store.flush(Flush::Close), asRoot());
        EXPECT_EQ(said.text(),
                  asRoot() ? std::string()
                           : "tarvos: cannot save " + path.toStdString() + ": the file is read-only\n");
        EXPECT_EQ(readAll(path), asRoot() ? "[player1]\nbank=160\n" : old);
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST_F(IniStorePermissions, ASaveInAFolderThatMayNotBeWrittenOrSearchedSaysWhy) {
    if (asRoot()) GTEST_SKIP() << kRootSkips;
    // A folder mode and the reason it should give. 0500 allows reaching files but not making new
    // ones, and 0600 allows listing but not reaching any file inside.
    struct Folder {
        const char *name;
        mode_t mode;
        const char *reason;
    };
    for (const Folder &kind :
         {Folder{"a read-only folder", 0500, "no new file can be made in its folder (Permission denied)"},
          Folder{"a folder that may not be searched", 0600,
                 "the file cannot be reached (Permission denied)"}}) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir home;
        const QString folder = home.filePath("config");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(writeFile(folder + "/tarvos.ini", "[player2]\nbank=5000\n"));
        // The lock file exists in advance, so in the read-only folder the save can open it and
        // fails later, at making the new file.
        ASSERT_TRUE(writeFile(folder + "/tarvos.ini.lock", ""));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), kind.mode), 0);
        IniSettingsStore store(folder);
        store.setValue("tarvos", "player1", "bank", "20");
        CapturedStderr stderrText;
        EXPECT_FALSE(store.flush());
        const std::string said = stderrText.text();
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        EXPECT_EQ(said, "tarvos: cannot save " + folder.toStdString() + "/tarvos.ini: " + kind.reason + "\n");
        EXPECT_EQ(readAll(folder + "/tarvos.ini"), "[player2]\nbank=5000\n");
    }
}

TEST(UserConfigFolder, IsAnAbsoluteXdgConfigHomeElseDotConfigInTheHomeFolder) {
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    // Both the old value and whether it was set at all are kept, so an empty but set variable is
    // restored as such.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString dotConfig = QDir::homePath() + "/.config";
    // An unset, empty or relative value falls back to .config in the home folder, and an absolute
    // value is used with its trailing slash removed.
    const std::pair<const char *, QString> cases[] = {
        {nullptr, dotConfig}, {"", dotConfig},           {"relcfg", dotConfig},
        {"./cfg", dotConfig}, {"/srv/cfg/", "/srv/cfg"},
    };
    for (const auto &[setting, folder] : cases) {
        if (setting)
            qputenv("XDG_CONFIG_HOME", setting);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(IniSettingsStore::userConfigFolder(), folder) << (setting ? setting : "(unset)");
        // A store built without a folder keeps its files in this same folder.
        EXPECT_EQ(IniSettingsStore().filePath("tarvos"), folder + "/tarvos.ini");
    }
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", kept);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
