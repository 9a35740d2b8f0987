#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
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

// The same two profiles as a text editor may save them.
QByteArray utf16(const QString &text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                         : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}

const QString kTwoProfiles =
    QStringLiteral("[player1]|bank=33|currentplayer=Bj\u00f6rk||[player2]|bank=5000|");

struct TextForm {
    const char *name;
    QByteArray bytes;
};

const TextForm kTextForms[] = {
    {"UTF-8, LF", QString(kTwoProfiles).replace('|', '\n').toUtf8()},
    {"UTF-8, CR LF", QString(kTwoProfiles).replace("|", "\r\n").toUtf8()},
    {"UTF-8, CR", QString(kTwoProfiles).replace('|', '\r').toUtf8()},
    {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + QString(kTwoProfiles).replace('|', '\n').toUtf8()},
    {"UTF-16 little-endian, CR LF", utf16(QString(kTwoProfiles).replace("|", "\r\n"), false)},
    {"UTF-16 big-endian, CR", utf16(QString(kTwoProfiles).replace('|', '\r'), true)},
};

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

TEST_F(IniStore, ABlankFileIsWrittenLikeAMissingOne) {
    for (const QByteArray &blank : {QByteArray(), QByteArray("\r\n \n\t\n"), QByteArray("\xEF\xBB\xBF")}) {
        QTemporaryDir folder;
        QFile file(folder.filePath("tarvos.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blank);
        file.close();
        IniSettingsStore(folder.path()).setValue("tarvos", "player1", "bank", "7");
        EXPECT_EQ(IniSettingsStore(folder.path()).value("tarvos", "player1", "bank"), "7")
            << blank.toHex().constData();
    }
}

// What may stand at the path of a settings file, other than a file of profiles that can be read.
struct NotAProfileFile {
    const char *name;
    std::function<bool(const QString &path)> make;
};

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Profiles padded with comment lines to the given size.
QByteArray paddedProfiles(qint64 size) {
    QByteArray text = "[player2]\nbank=5000\n";
    while (text.size() < size)
        text += ';' + QByteArray(std::min<qint64>(size - text.size() - 2, 200), 'x') + '\n';
    return text.left(size);
}

const NotAProfileFile kNotProfileFiles[] = {
    {"a named pipe",
     [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    {"an endless device", [](const QString &path) { return QFile::link("/dev/zero", path); }},
    {"a folder", [](const QString &path) { return QDir().mkdir(path); }},
    {"a file one byte over the size bound",
     [](const QString &path) { return writeFile(path, paddedProfiles(IniSettingsStore::kMaxFileSize + 1)); }},
    {"a text with no section",
     [](const QString &path) { return writeFile(path, "bank=5000\nThese are my players:\n Ann 500\n"); }},
    {"a file of nothing but comments", [](const QString &path) { return writeFile(path, "; [player1]\n"); }},
};

// The state of a path, to compare before and after: its kind, its link target, and its bytes.
QByteArray snapshot(const QString &path) {
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
    QByteArray state = QByteArray::number(info.st_mode, 8) + ' ' + QFile::symLinkTarget(path).toUtf8();
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) state += ' ' + file.readAll();
    }
    return state;
}

TEST_F(IniStore, AnythingButAReadableFileOfProfilesReadsAsNothingStoredAndIsNeverWrittenOver) {
    // A read that waits on a pipe, or one that never ends, fails the test here instead of hanging it.
    ::alarm(60);
    for (const NotAProfileFile &kind : kNotProfileFiles) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        for (const char *file : {"tarvos.ini", "kestrun.ini"})
            ASSERT_TRUE(kind.make(folder.filePath(file)));
        const QByteArray before = snapshot(folder.filePath("tarvos.ini"));
        {
            IniSettingsStore store(folder.path());
            EXPECT_TRUE(store.value("tarvos", "player2", "bank").isEmpty());
            EXPECT_TRUE(store.value("kestrun", "notice", "autoplay").isEmpty());
            store.setValue("tarvos", "player1", "bank", "20");
            store.setValue("kestrun", "notice", "autoplay", "-1");
            store.flush();
            EXPECT_EQ(store.value("tarvos", "player1", "bank"), "20"); // kept for this run
        }
        EXPECT_EQ(snapshot(folder.filePath("tarvos.ini")), before);
        EXPECT_EQ(snapshot(folder.filePath("kestrun.ini")), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList({"kestrun.ini", "tarvos.ini"}));
    }
    ::alarm(0);
}

TEST_F(IniStore, AFileOfExactlyTheSizeBoundIsRead) {
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), paddedProfiles(IniSettingsStore::kMaxFileSize)));
    EXPECT_EQ(IniSettingsStore(dir.path()).value("tarvos", "player2", "bank"), "5000");
}

TEST_F(IniStore, AStoreThatWouldGrowPastTheSizeBoundKeepsTheOldFile) {
    // Written, it could not be read back at the next start, and every profile in it would be hidden.
    const QByteArray old = "[player2]\nbank=5000\n";
    ASSERT_TRUE(writeFile(dir.filePath("tarvos.ini"), old));
    {
        IniSettingsStore store(dir.path());
        store.setValue("tarvos", "player1", "currentplayer", QString(IniSettingsStore::kMaxFileSize, 'B'));
    }
    QFile file(dir.filePath("tarvos.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

TEST_F(IniStore, ALinkedSettingsFileStaysALinkAndKeepsItsPermissions) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("profiles") && QDir(dir.path()).mkpath("config"));
    const QString target = dir.filePath("profiles/tarvos.ini");
    ASSERT_TRUE(writeFile(target, "[player2]\nbank=5000\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link("../profiles/tarvos.ini", dir.filePath("config/tarvos.ini")));
    IniSettingsStore(dir.filePath("config")).setValue("tarvos", "player1", "bank", "7");

    EXPECT_EQ(QFile::symLinkTarget(dir.filePath("config/tarvos.ini")), target);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    IniSettingsStore reread(dir.path() + "/profiles");
    EXPECT_EQ(reread.value("tarvos", "player1", "bank"), "7");
    EXPECT_EQ(reread.value("tarvos", "player2", "bank"), "5000");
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

// Six profiles and the notice on disk, and a save of both files that the disk has no room for.
struct FullDisk : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    QByteArray oldProfiles;
    const QByteArray oldNotice = "[notice]\nautoplay=0\n";

    void writeOldFiles() {
        std::vector<IniSettingsStore::Section> sections;
        for (int slot = 1; slot <= 6; ++slot)
            sections.push_back(
                {QString("player%1").arg(slot),
                 {{"bank", QString::number(1000 * slot)}, {"currentplayer", QString("P%1").arg(slot)}}});
        oldProfiles = IniSettingsStore::serialize(sections);
        ASSERT_TRUE(writeFile(folder + "/tarvos.ini", oldProfiles));
        ASSERT_TRUE(writeFile(folder + "/kestrun.ini", oldNotice));
    }

    // Saves while the disk is full, checks that the old files are kept byte for byte, then saves again
    // once there is room.
    void saveOnAFullDisk(const std::function<void()> &makeFull, const std::function<void()> &makeRoom) {
        writeOldFiles();
        const QString longer = QString(3000, '9');
        IniSettingsStore store(folder);
        ASSERT_EQ(store.value("tarvos", "player3", "bank"), "3000");
        store.setValue("tarvos", "player1", "games", longer);
        store.setValue("kestrun", "notice", "autoplay", "-1");
        makeFull();
        store.flush();
        makeRoom();

        QFile tarvos(folder + "/tarvos.ini"), kestrun(folder + "/kestrun.ini");
        ASSERT_TRUE(tarvos.open(QIODevice::ReadOnly) && kestrun.open(QIODevice::ReadOnly));
        EXPECT_EQ(tarvos.readAll(), oldProfiles);
        EXPECT_EQ(kestrun.readAll(), oldNotice);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(".ini."), QStringList())
            << "a half-written copy is left behind";
        EXPECT_EQ(store.value("tarvos", "player1", "games"), longer); // kept for this run

        // The values kept in memory reach the disk at the next save.
        store.flush();
        IniSettingsStore reread(folder);
        EXPECT_EQ(reread.value("tarvos", "player1", "games"), longer);
        EXPECT_EQ(reread.value("tarvos", "player6", "bank"), "6000");
        EXPECT_EQ(reread.value("kestrun", "notice", "autoplay"), "-1");
    }
};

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

TEST_F(FullDisk, ASaveOnAFullFileSystemLeavesTheOldFilesByteForByte) {
    folder = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const std::unique_ptr<const char, void (*)(const char *)> unmount(
        mountPoint.constData(), [](const char *path) { ::umount2(path, MNT_DETACH); });
    const QString filler = folder + "/filler";
    saveOnAFullDisk(
        [&] {
            QFile fill(filler);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'f');
            while (fill.write(page) == page.size()) {
            }
        },
        [&] { QFile::remove(filler); });
}

} // namespace
