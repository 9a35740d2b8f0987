// The generator's output depends on nothing but its code: two runs write the same bytes, and the
// program's resources hold exactly what it wrote.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>

#include "assets/assets.h"
#include "assets/catalog.h"
#include "support/game_fixture.h"

namespace {

std::map<QString, QByteArray> filesIn(const QString &root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) files[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

bool runGenerator(const QString &out) {
    QProcess gen;
    gen.start(QStringLiteral(TARVOS_ASSETGEN), {out});
    return gen.waitForFinished(120000) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
}

TEST(AssetGenerator, TwoRunsWriteIdenticalBytesAndTheResourcesHoldThem) {
    tarvos::support::ensureApplication();
    tarvos::assets::init();
    QTemporaryDir first, second;
    ASSERT_TRUE(runGenerator(first.path()));
    ASSERT_TRUE(runGenerator(second.path()));
    const auto a = filesIn(first.path());
    const auto b = filesIn(second.path());
    // Every picture as a file and as its decoded pixels, the sounds and the shipped pictures.
    ASSERT_EQ(a.size(), 2 * std::size_t(tarvos::assets::allPictures().size()) + 27u + 7u);
    for (const auto &[name, bytes] : a) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(b.count(name));
        EXPECT_TRUE(b.at(name) == bytes);
        if (name.startsWith(QLatin1String("shipped/"))) continue;
        QFile built(QStringLiteral(":/") + name);
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        EXPECT_TRUE(built.readAll() == bytes);
    }
}

// A run over a folder of an earlier one, as every build after the first: a file whose bytes changed is
// replaced whole (a reader that opened the old file, as the resource compiler may have, still reads the
// old bytes, never a file cut short or half rewritten), one that did not change is left as it is, and no
// temporary file stays behind.
TEST(AssetGenerator, ARunOverAnEarlierOneReplacesChangedFilesWholeAndLeavesNoOtherFile) {
    QTemporaryDir out;
    ASSERT_TRUE(runGenerator(out.path()));
    const auto written = filesIn(out.path());
    const QString changed = out.filePath(QStringLiteral("wave/RESOURCE_ID_113"));
    const QString same = out.filePath(QStringLiteral("pictures/background.png"));
    const QByteArray stale(4096, 'x');
    {
        QFile f(changed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(stale) == stale.size());
    }
    QFile reader(changed);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(same).constData(), &before), 0);

    ASSERT_TRUE(runGenerator(out.path()));
    EXPECT_TRUE(reader.readAll() == stale);
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(same).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const auto rewritten = filesIn(out.path());
    EXPECT_EQ(rewritten.size(), written.size()); // nothing but the files themselves
    EXPECT_TRUE(rewritten == written);
}

TEST(AssetGenerator, PngFilesCarryNoTextOrTimeChunks) {
    const auto files = filesIn(QStringLiteral(TARVOS_BUILT_ASSETS));
    for (const auto &[name, bytes] : files) {
        if (!name.endsWith(QLatin1String(".png"))) continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        // Walk the chunks: length, type, data, checksum.
        for (qsizetype at = 8; at + 8 <= bytes.size();) {
            const qsizetype length = qFromBigEndian<quint32>(bytes.constData() + at);
            const QByteArray type = bytes.mid(at + 4, 4);
            EXPECT_TRUE(type != "tEXt" && type != "zTXt" && type != "iTXt" && type != "tIME")
                << type.toStdString();
            at += 12 + length;
        }
    }
}

} // namespace
