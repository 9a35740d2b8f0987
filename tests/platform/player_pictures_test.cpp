#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "jpeg_files.h"
#include "platform/pictures/player_pictures.h"
#include "spin/core/tables.h"
#include "support/game_fixture.h"
#include "support/player_pictures.h"
#include "support/reel_strips.h"

namespace tarvos {
namespace {

using platform::decodePlayerPicture;
using platform::decodePlayerPictureQuickly;
using platform::kMaxPictureFileBytes;
using platform::kMaxPictureScans;
using platform::kMaxPictureSegments;
using platform::PlayerPictureFile;
using platform::playerPicturePath;
using support::playerPictureColour;
using support::readPlayerPicture;
using support::UnstartedGameFixture;

bool near(const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// The picture a cell shows, recognised by its colour; 0 for none.
int pictureShown(const platform::PictureBox *cell) {
    if (cell->picture().isNull()) return 0;
    const QColor c = cell->picture().toImage().pixelColor(62, 62);
    for (int n = 1; n <= 6; ++n)
        if (near(c, playerPictureColour(n))) return n;
    return -1;
}

// A greyscale JPEG of width x height in mid grey, written without ever holding the picture: every
// 8 x 8 block codes as zero bits (a DC difference of 0, and for a baseline file an end of block) with
// one-code tables. A progressive file has its first scan (the DC values), cut after scanBytes, as many
// times as scans; the decoder treats what is missing as zero, so it still decodes to mid grey.
void writeGreyJpeg(const QString &path, int width, int height, bool progressive = false,
                   qint64 scanBytes = -1, int scans = 1) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray head;
    const auto bytes = [&](std::initializer_list<int> list) {
        for (int b : list)
            head.append(static_cast<char>(b));
    };
    bytes({0xFF, 0xD8});
    bytes({0xFF, 0xDB, 0x00, 0x43, 0x00});
    head.append(QByteArray(64, '\x01'));
    bytes({0xFF, progressive ? 0xC2 : 0xC0, 0x00, 0x0B, 0x08, height >> 8, height & 0xFF, width >> 8,
           width & 0xFF, 0x01, 0x01, 0x11, 0x00});
    // DC table 0 and AC table 0, each one code of length 1 for the symbol 0.
    for (int tableClass : {0x00, 0x10}) {
        bytes({0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
        head.append(QByteArray(15, '\0'));
        bytes({0x00});
    }
    file.write(head);
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    const QByteArray zeros(1 << 20, '\0');
    for (int scan = 0; scan < scans; ++scan) {
        // Baseline: the one scan of all 64 coefficients; progressive: the DC scan (Ss 0, Se 0).
        const char header[] = {
            '\xFF', '\xDA', 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, progressive ? '\x00' : '\x3F', 0x00};
        file.write(header, sizeof header);
        qint64 left = scanBytes >= 0 ? scanBytes : (blocks * (progressive ? 1 : 2) + 7) / 8;
        while (left > 0) {
            const qint64 n = std::min<qint64>(left, zeros.size());
            file.write(zeros.constData(), n);
            left -= n;
        }
    }
    file.write(QByteArray("\xFF\xD9", 2));
}

// Peak resident memory of this process so far, in MB.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The windows of the application that have been painted, while it watches.
class PaintedWindows : public QObject {
public:
    PaintedWindows() { qApp->installEventFilter(this); }
    ~PaintedWindows() override { qApp->removeEventFilter(this); }
    bool has(const QWidget *window) const { return windows_.count(window) > 0; }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            windows_.insert(static_cast<QWidget *>(watched)->window());
        return false;
    }

private:
    std::set<const QWidget *> windows_;
};

// The threads of this process, as the kernel lists them.
std::set<long> threadsOfThisProcess() {
    std::set<long> tids;
    for (const QString &name :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        tids.insert(name.toLong());
    return tids;
}

// What a thread has read from files so far (rchar of its io), 0 once it has gone.
long long bytesReadByThread(long tid) {
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(tid));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    const QByteArray first = io.readLine();
    return first.startsWith("rchar:") ? first.mid(6).trimmed().toLongLong() : 0;
}

// A thread's nice value and scheduling policy (fields 19 and 41 of its stat); none once it has gone.
struct ThreadPriority {
    int nice = 0;
    int policy = 0;
};
std::optional<ThreadPriority> priorityOfThread(long tid) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = stat.readAll();
    // The fields after the command, which ends at the last ')': state is field 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 39) return std::nullopt;
    return ThreadPriority{fields[19 - 3].toInt(), fields[41 - 3].toInt()};
}

class PlayerPictures : public UnstartedGameFixture {
protected:
    QString file(int n) const { return programFolder.path() + QStringLiteral("/tarvo%1.jpg").arg(n); }
    std::vector<platform::PictureBox *> cells(int reel) const {
        std::vector<platform::PictureBox *> all;
        for (int k = 1; window->fam(reel, k); ++k)
            all.push_back(window->fam(reel, k));
        return all;
    }
    // Whether the cell has a picture once the decodes beside the game have had up to 20 s.
    static bool shownWhenReady(const platform::PictureBox *cell) {
        return QTest::qWaitFor([cell] { return !cell->picture().isNull(); }, 20000);
    }
    QColor pixelOfReelWindow(int reel, int row, int x = 62, int y = 62) const {
        return window->Picture[reel]->grab().toImage().pixelColor(x, row * 125 + y);
    }
};

TEST_F(PlayerPictures, FiftyEightCellsTravelInsideTheStripsAtTheirCells) {
    ASSERT_TRUE(start());
    const std::size_t counts[] = {0, 9, 9, 14, 13, 13};
    std::size_t total = 0;
    for (int reel = 1; reel <= 5; ++reel) {
        const auto all = cells(reel);
        EXPECT_EQ(all.size(), counts[reel]);
        total += all.size();
        for (std::size_t k = 0; k < all.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "reel " << reel << " element " << k + 1);
            EXPECT_EQ(all[k]->parentWidget(), window->reel(reel));
            EXPECT_TRUE(all[k]->isVisibleTo(window->reel(reel)));
            EXPECT_EQ(all[k]->size(), QSize(125, 125));
            EXPECT_EQ(all[k]->x(), 0);
            if (k > 0) {
                EXPECT_GT(all[k]->y(), all[k - 1]->y()) << "elements run top to bottom";
            }
        }
    }
    EXPECT_EQ(total, 58u);
}

// Every scored position that counts as a player's picture shows that picture, and no picture cell
// on a scored position shows anything else (reel 4's last cell shows picture 6, as it scores).
TEST_F(PlayerPictures, EveryScoredPictureSymbolShowsItsPicture) {
    ASSERT_TRUE(start());
    for (int reel = 1; reel <= 5; ++reel) {
        std::map<int, int> shownAt; // strip cell -> picture
        for (auto *cell : cells(reel)) {
            ASSERT_EQ(cell->y() % 125, 0);
            shownAt[cell->y() / 125] = pictureShown(cell);
        }
        for (int position = 1; position <= 24; ++position) {
            SCOPED_TRACE(testing::Message() << "reel " << reel << " position " << position);
            const spin::Symbol symbol = support::scoredsymbol(reel, position);
            const bool isPicture = symbol >= spin::Symbol::pic1 && symbol <= spin::Symbol::pic6;
            if (isPicture) {
                ASSERT_TRUE(shownAt.count(position));
                EXPECT_EQ(shownAt[position], spin::picturenumber(symbol));
            } else {
                EXPECT_FALSE(shownAt.count(position));
            }
        }
    }
}

TEST_F(PlayerPictures, BeforeTheFirstGameTheTopCellsShowOnScreen) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(near(pixelOfReelWindow(4, 0), playerPictureColour(6)));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 1), playerPictureColour(2)));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 2), playerPictureColour(6)));
    EXPECT_TRUE(near(pixelOfReelWindow(3, 0), playerPictureColour(3)));
    EXPECT_TRUE(near(pixelOfReelWindow(5, 2), playerPictureColour(3)));
}

TEST_F(PlayerPictures, WithoutFilesTheCellsShowTheirBackgroundColoursWithoutAMessage) {
    for (int n = 1; n <= 6; ++n)
        QFile::remove(file(n));
    ASSERT_TRUE(start());
    for (int reel = 1; reel <= 5; ++reel) {
        for (auto *cell : cells(reel)) {
            EXPECT_TRUE(cell->picture().isNull());
            EXPECT_TRUE(cell->isVisibleTo(window->reel(reel)));
            EXPECT_EQ(cell->backgroundColour(), reel == 1 ? QColor(0, 0, 0) : QColor(255, 255, 255));
        }
    }
    EXPECT_EQ(pixelOfReelWindow(4, 1), QColor(255, 255, 255));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(PlayerPictures, AFileThatIsNoPictureEmptiesOnlyItsOwnCells) {
    QFile text(file(3));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("this is not a picture\n");
    text.close();
    ASSERT_TRUE(start());
    for (int reel = 1; reel <= 5; ++reel)
        for (auto *cell : cells(reel))
            EXPECT_NE(pictureShown(cell), -1);
    EXPECT_TRUE(window->fam(3, 1)->picture().isNull()); // strip cell 0 shows picture 3
    EXPECT_EQ(pictureShown(window->fam(3, 3)), 6);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(PlayerPictures, OnlyTheTopLeftPartOfALargePictureShowsAndASmallOneLeavesTheGround) {
    QImage large(300, 200, QImage::Format_RGB32);
    large.fill(QColor(250, 250, 250));
    for (int y = 0; y < 125; ++y)
        for (int x = 0; x < 125; ++x)
            large.setPixelColor(x, y, playerPictureColour(2));
    ASSERT_TRUE(large.save(file(2), "JPG", 95));
    QImage small(50, 50, QImage::Format_RGB32);
    small.fill(playerPictureColour(6));
    ASSERT_TRUE(small.save(file(6), "JPG", 95));
    ASSERT_TRUE(start());
    EXPECT_EQ(window->fam(4, 2)->picture().size(), QSize(125, 125));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 1, 120, 120), playerPictureColour(2)));
    EXPECT_EQ(window->fam(4, 1)->picture().size(), QSize(50, 50));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 0, 10, 10), playerPictureColour(6)));
    EXPECT_EQ(pixelOfReelWindow(4, 0, 100, 100), QColor(255, 255, 255));
}

TEST_F(PlayerPictures, AHugeJpegIsDecodedOnlyForItsTopLeftCell) {
    // Decoding it whole would take 400 MB, above the reader's allocation limit.
    ASSERT_LT(QImageReader::allocationLimit(), 400);
    writeGreyJpeg(file(5), 20000, 20000);
    ASSERT_EQ(QImageReader(file(5)).size(), QSize(20000, 20000));
    const QImage picture = readPlayerPicture(file(5));
    ASSERT_EQ(picture.size(), QSize(125, 125));
    EXPECT_TRUE(near(picture.pixelColor(124, 124), QColor(128, 128, 128)));
    ASSERT_TRUE(start());
    EXPECT_EQ(window->fam(4, 4)->picture().size(), QSize(125, 125)); // strip cell 3 shows picture 5
}

// One decode per file: the nine cells that show picture 2 hold the same picture, not nine copies.
TEST_F(PlayerPictures, EachFileIsDecodedOnceForAllTheCellsThatShowIt) {
    ASSERT_TRUE(start());
    std::map<int, qint64> keyOf; // picture -> the cache key its cells share
    int cellsSeen = 0;
    for (int reel = 1; reel <= 5; ++reel)
        for (int k = 1; k <= spin::picturecellcount[reel]; ++k) {
            const int picture = spin::picturecells[reel][k - 1].picture;
            const qint64 key = window->fam(reel, k)->picture().cacheKey();
            ASSERT_NE(key, 0);
            const auto [at, fresh] = keyOf.emplace(picture, key);
            EXPECT_EQ(at->second, key) << "reel " << reel << " element " << k;
            ++cellsSeen;
        }
    EXPECT_EQ(cellsSeen, 58);
    EXPECT_EQ(keyOf.size(), 6u);
}

// A progressive file is decoded whole even for its corner, so its declared size decides: this one, a
// few hundred bytes that declare 12000 x 12000 pixels, would take 288 MB to decode.
TEST_F(PlayerPictures, AProgressivePictureLargerThanTheBoundLeavesItsCellsEmptyAndMemoryBounded) {
    writeGreyJpeg(file(2), 12000, 12000, true, 200);
    ASSERT_LT(QFileInfo(file(2)).size(), 400);
    const double before = peakMegabytes();
    ASSERT_TRUE(start());
    EXPECT_LT(peakMegabytes() - before, 64.0);
    for (int reel = 1; reel <= 5; ++reel)
        for (int k = 1; k <= spin::picturecellcount[reel]; ++k) {
            const int picture = spin::picturecells[reel][k - 1].picture;
            EXPECT_EQ(window->fam(reel, k)->picture().isNull(), picture == 2) << reel << "," << k;
        }
    EXPECT_TRUE(readPlayerPicture(file(2)).isNull());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// A large progressive photo within the bound takes long to decode: the start does not wait for it, and
// its cells get the picture once it is ready, while the other pictures are there from the start.
TEST_F(PlayerPictures, ALargeProgressivePictureWithinTheBoundIsLaidOverTheStripsWhenReady) {
    QImage large(1200, 1000, QImage::Format_RGB32);
    large.fill(QColor(250, 250, 250));
    for (int y = 0; y < 125; ++y)
        for (int x = 0; x < 125; ++x)
            large.setPixelColor(x, y, playerPictureColour(6));
    QImageWriter writer(file(6), "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(95);
    ASSERT_TRUE(writer.write(large));
    ASSERT_FALSE(decodePlayerPictureQuickly(PlayerPictureFile::open(file(6))).has_value());
    ASSERT_TRUE(start());
    EXPECT_EQ(pictureShown(window->fam(4, 2)), 2); // strip cell 1 of reel 4, picture 2
    ASSERT_TRUE(shownWhenReady(window->fam(4, 1)));
    for (int reel = 1; reel <= 5; ++reel)
        for (int k = 1; k <= spin::picturecellcount[reel]; ++k)
            if (spin::picturecells[reel][k - 1].picture == 6) {
                EXPECT_EQ(pictureShown(window->fam(reel, k)), 6) << reel << "," << k;
                EXPECT_EQ(window->fam(reel, k)->picture().size(), QSize(125, 125));
            }
}

// A picture decoded whole costs a pass over all its blocks for every scan: one with more scans than the
// limit is not decoded and its cells stay empty, while one at the limit still shows.
TEST_F(PlayerPictures, APictureWithMoreScansThanTheLimitLeavesItsCellsEmpty) {
    ASSERT_TRUE(support::writeManyScanJpeg(file(2), 200, 200, kMaxPictureScans + 1));
    ASSERT_TRUE(support::writeManyScanJpeg(file(6), 200, 200, kMaxPictureScans));
    ASSERT_FALSE(QImageReader(file(2)).read().isNull()) << "the toolkit decodes it whole";
    EXPECT_TRUE(readPlayerPicture(file(2)).isNull());
    const QImage atLimit = readPlayerPicture(file(6));
    ASSERT_EQ(atLimit.size(), QSize(125, 125));
    EXPECT_TRUE(near(atLimit.pixelColor(60, 60), QColor(128, 128, 128)));
    ASSERT_TRUE(start());
    // Picture 6 is decoded beside the game, after picture 2.
    ASSERT_TRUE(shownWhenReady(window->fam(4, 1)));
    for (int reel = 1; reel <= 5; ++reel)
        for (int k = 1; k <= spin::picturecellcount[reel]; ++k) {
            const int picture = spin::picturecells[reel][k - 1].picture;
            EXPECT_EQ(window->fam(reel, k)->picture().isNull(), picture == 2) << reel << "," << k;
        }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// The kinds of JPEG picture that cameras and editors write all show their top-left corner in its
// colours, on the cells and in the decode.
TEST_F(PlayerPictures, EveryKindOfJpegPictureShowsItsCornerInItsColours) {
    using testjpeg::Colours;
    struct Case {
        const char *what;
        testjpeg::Encoding how;
    };
    const Case cases[] = {
        {"baseline YCbCr", {}},
        {"grey", {Colours::grey, false, false, 0}},
        {"Adobe CMYK, inverted", {Colours::cmyk, false, false, 0}},
        {"Adobe YCCK", {Colours::ycck, false, false, 0}},
        {"progressive", {Colours::rgb, true, false, 0}},
        {"progressive CMYK", {Colours::cmyk, true, false, 0}},
        {"arithmetic-coded", {Colours::rgb, false, true, 0}},
        {"arithmetic-coded progressive grey", {Colours::grey, true, true, 0}},
        {"with restart markers", {Colours::rgb, false, false, 3}},
    };
    const QColor rest(250, 250, 250);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Grey shows its corner's grey; the others the colour.
        const QColor corner = c.how.colours == Colours::grey ? QColor(60, 60, 60) : playerPictureColour(5);
        ASSERT_TRUE(testjpeg::write(file(5), testjpeg::encode(400, 300, corner, rest, c.how)));
        const QImage picture = readPlayerPicture(file(5));
        ASSERT_EQ(picture.size(), QSize(125, 125));
        for (const QPoint at : {QPoint(2, 2), QPoint(62, 62), QPoint(122, 122)})
            EXPECT_TRUE(near(picture.pixelColor(at), corner)) << picture.pixelColor(at).name().toStdString();
    }
    // On the cells, a CMYK and a progressive picture beside the others.
    ASSERT_TRUE(testjpeg::write(
        file(5), testjpeg::encode(125, 125, playerPictureColour(5), rest, {Colours::cmyk, false, false, 0})));
    ASSERT_TRUE(testjpeg::write(
        file(3), testjpeg::encode(125, 125, playerPictureColour(3), rest, {Colours::rgb, true, true, 0})));
    ASSERT_TRUE(start());
    EXPECT_EQ(pictureShown(window->fam(4, 4)), 5); // strip cell 3 of reel 4 shows picture 5
    EXPECT_EQ(pictureShown(window->fam(3, 1)), 3); // strip cell 0 of reel 3 shows picture 3
}

// Empty segments are valid JPEG: a file with one right after its start of image shows.
TEST_F(PlayerPictures, APictureWithAnEmptySegmentAfterItsStartShows) {
    const QByteArray picture2 = testjpeg::encode(125, 125, playerPictureColour(2), playerPictureColour(2));
    const QByteArray picture6 = testjpeg::encode(125, 125, playerPictureColour(6), playerPictureColour(6));
    ASSERT_TRUE(testjpeg::write(file(2), testjpeg::withSegmentAfterStart(picture2, 0xFE, {}))); // comment
    ASSERT_TRUE(testjpeg::write(file(6), testjpeg::withSegmentAfterStart(picture6, 0xE1, {}))); // APP1
    ASSERT_TRUE(start());
    EXPECT_EQ(pictureShown(window->fam(4, 2)), 2); // strip cell 1 of reel 4
    EXPECT_EQ(pictureShown(window->fam(4, 1)), 6); // strip cell 0 of reel 4
}

// What would cost the decoder more than it is allowed reads as no picture, without a word on the
// standard error, and leaves only its own cells empty.
TEST_F(PlayerPictures, AHostileFileLeavesItsCellsEmptyWithoutAWord) {
    const QByteArray valid = testjpeg::encode(125, 125, playerPictureColour(2), playerPictureColour(2));
    testjpeg::Encoding progressive;
    progressive.progressive = true;
    const QByteArray progressiveValid = testjpeg::encode(125, 125, Qt::red, Qt::red, progressive);
    // Comments and an empty APP1, to the most segments allowed, and one more.
    QByteArray segments = testjpeg::withSegmentAfterStart(valid, 0xE1, {});
    for (int n = 1; n < kMaxPictureSegments; ++n)
        segments = testjpeg::withSegmentAfterStart(segments, 0xFE, QByteArray("x"));
    const QByteArray tooManySegments = testjpeg::withSegmentAfterStart(segments, 0xFE, {});
    struct Case {
        const char *what;
        QByteArray bytes;
        qint64 hole; // zero bytes before the end of image
        bool shown;
    };
    const Case cases[] = {
        {"a scan with restart markers steps over FF 02, then 50000 scans",
         testjpeg::evadingScans(200, 200, 50000), 0, false},
        {"the most segments allowed", segments, 0, true},
        {"one segment more", tooManySegments, 0, false},
        {"a file of the largest size read, mostly a hole after the cell's rows", valid,
         kMaxPictureFileBytes - valid.size(), true},
        {"a byte larger", valid, kMaxPictureFileBytes - valid.size() + 1, false},
        {"a progressive file read through a hole of 64 MiB: more work than a decode may take",
         progressiveValid, kMaxPictureFileBytes - progressiveValid.size(), false},
        {"a hole of 4 GiB before the end of image", progressiveValid, qint64(4) << 30, false},
        {"an invalid marker between segments",
         valid.left(2) + QByteArray("\xFF\x02\x00\x04zz", 6) + valid.mid(2), 0, false},
        {"cut in its headers", valid.left(100), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.hole > 0 ? testjpeg::writeWithHole(file(2), c.bytes, c.hole)
                               : testjpeg::write(file(2), c.bytes));
        testing::internal::CaptureStderr();
        const QImage picture = readPlayerPicture(file(2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(picture.isNull(), !c.shown);
    }
    // On the cells: the evading file, and the file with the hole, at the same time.
    ASSERT_TRUE(testjpeg::write(file(2), testjpeg::evadingScans(200, 200, 50000)));
    ASSERT_TRUE(testjpeg::writeWithHole(file(6), progressiveValid, qint64(4) << 30));
    ASSERT_TRUE(start());
    for (int reel = 1; reel <= 5; ++reel)
        for (int k = 1; k <= spin::picturecellcount[reel]; ++k) {
            const int picture = spin::picturecells[reel][k - 1].picture;
            EXPECT_EQ(window->fam(reel, k)->picture().isNull(), picture == 2 || picture == 6)
                << reel << "," << k;
        }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// Every block of every scan counts as work, so the scan limit is not all that bounds a picture decoded
// whole: a large area reaches the bound of work in fewer scans. Arithmetic-coded blocks count eight times.
TEST_F(PlayerPictures, ADecodeIsBoundedByItsWorkAsWellAsItsScans) {
    const auto arithmetic = [](bool on) {
        testjpeg::Encoding how;
        how.colours = testjpeg::Colours::grey;
        how.progressive = true;
        how.arithmetic = on;
        return testjpeg::withLastScanRepeated(
            testjpeg::encode(2400, 1600, QColor(128, 128, 128), QColor(128, 128, 128), how),
            kMaxPictureScans);
    };
    struct Case {
        const char *what;
        int width, height, scans; // a grey picture of DC scans, or with no width:
        QByteArray bytes;         // these bytes
        bool shown;
    };
    const Case cases[] = {
        {"8000 x 4000, 63 scans: 31.5 million blocks", 8000, 4000, 63, {}, true},
        {"8000 x 4000, 65 scans: 32.5 million blocks", 8000, 4000, 65, {}, false},
        {"Huffman-coded 2400 x 1600 of 100 scans", 0, 0, 0, arithmetic(false), true},
        {"arithmetic-coded 2400 x 1600 of 100 scans", 0, 0, 0, arithmetic(true), false},
    };
    static_assert(qint64(8000 / 8) * (4000 / 8) * 64 == platform::kMaxPictureWork);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.width > 0) {
            writeGreyJpeg(file(2), c.width, c.height, true, 16, c.scans);
        } else {
            ASSERT_TRUE(testjpeg::write(file(2), c.bytes));
        }
        const QImage picture = readPlayerPicture(file(2));
        EXPECT_EQ(picture.isNull(), !c.shown);
        if (c.shown) {
            EXPECT_TRUE(near(picture.pixelColor(60, 60), QColor(128, 128, 128)));
        }
    }
}

// The window's thread decodes only what is cheap in work: few scans over few blocks, the blocks of the
// cell's rows, few bytes. The rest is decoded beside the game and shows when ready.
TEST_F(PlayerPictures, TheWindowsThreadDecodesOnlyWhatIsCheapAndTheRestShowsWhenReady) {
    const QByteArray small = testjpeg::encode(125, 125, playerPictureColour(6), playerPictureColour(6));
    struct Case {
        const char *what;
        std::function<bool(const QString &)> write;
        bool quick;
    };
    const Case cases[] = {
        {"a 125 x 125 picture", [&](const QString &f) { return testjpeg::write(f, small); }, true},
        {"a progressive grey 707 x 707 picture of 100 scans",
         [](const QString &f) { return support::writeManyScanJpeg(f, 707, 707, 100); }, false},
        {"a baseline picture 32000 wide, 200 high",
         [](const QString &f) {
             writeGreyJpeg(f, 32000, 200);
             return true;
         },
         false},
        {"a 125 x 125 picture with 100 KB of stray bytes after its start of image",
         [&](const QString &f) {
             return testjpeg::write(f, small.left(2) + QByteArray(100'000, '\0') + small.mid(2));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write(file(6)));
        EXPECT_EQ(decodePlayerPictureQuickly(PlayerPictureFile::open(file(6))).has_value(), c.quick);
        EXPECT_FALSE(readPlayerPicture(file(6)).isNull());
    }
    // On the cells: the picture of many scans comes once it is ready, the others are there at once.
    ASSERT_TRUE(support::writeManyScanJpeg(file(6), 707, 707, 100));
    ASSERT_TRUE(start());
    EXPECT_EQ(pictureShown(window->fam(4, 2)), 2); // strip cell 1 of reel 4, picture 2
    EXPECT_TRUE(window->fam(4, 1)->picture().isNull());
    ASSERT_TRUE(shownWhenReady(window->fam(4, 1)));
    EXPECT_TRUE(near(window->fam(4, 1)->picture().toImage().pixelColor(60, 60), QColor(128, 128, 128)));
}

// The pictures that take long are decoded only once the window has been painted, so the first paint never
// shares the processor with their decode: not during the start-up, not while the window is hidden before it
// has ever been painted.
TEST_F(PlayerPictures, PicturesThatTakeLongAreDecodedOnlyOnceTheWindowHasBeenPainted) {
    ASSERT_TRUE(support::writeManyScanJpeg(file(6), 707, 707, 100));
    ASSERT_TRUE(start());
    EXPECT_FALSE(window->playerPictureDecodeBegun()) << "the start-up has shown the window, not painted it";
    PaintedWindows painted;
    window->hide();
    // Another window painted, and a pass of events after it: the game's window is not painted then.
    QWidget other;
    other.resize(40, 40);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.has(&other); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(painted.has(window.get()));
    EXPECT_FALSE(window->playerPictureDecodeBegun());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->playerPictureDecodeBegun(); }, 20000));
    EXPECT_TRUE(painted.has(window.get()));
    ASSERT_TRUE(shownWhenReady(window->fam(4, 1)));
    EXPECT_TRUE(near(window->fam(4, 1)->picture().toImage().pixelColor(60, 60), QColor(128, 128, 128)));
}

// A thread of lower priority than the programs beside it gets almost nothing while they keep the processors
// busy (at nice 19 about 1.5 % of a core): the decoding thread keeps the priority and the scheduling class of
// the game.
TEST(PlayerPictureDecode, TheDecodingThreadRunsAtThePriorityOfTheGame) {
    support::ensureApplication();
    QTemporaryDir folder;
    std::vector<std::pair<int, PlayerPictureFile>> files;
    for (int n = 1; n <= 6; ++n) {
        const QString path = folder.path() + QStringLiteral("/tarvo%1.jpg").arg(n);
        writeGreyJpeg(path, 8000, 4000, true, 16, 63); // about a second of decode each
        files.emplace_back(n, PlayerPictureFile::open(path));
    }
    const std::set<long> before = threadsOfThisProcess();
    std::optional<ThreadPriority> decoding;
    {
        platform::PlayerPictureDecoder decoder;
        decoder.start(std::move(files), [](int, const QImage &) {});
        // Its priority is what it has once it has begun to read its first file.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (long tid : threadsOfThisProcess())
                    if (!decoding && !before.count(tid) && bytesReadByThread(tid) > 0)
                        decoding = priorityOfThread(tid);
                return decoding.has_value();
            },
            20000));
    } // the decode under way stops
    const std::optional<ThreadPriority> game = priorityOfThread(gettid());
    ASSERT_TRUE(game);
    EXPECT_EQ(decoding->nice, game->nice);
    EXPECT_EQ(decoding->policy, game->policy);
}

// Destroying the decoder of the game's slow pictures sets this flag: a decode under way ends then.
TEST(PlayerPictureDecode, AStopSetWhileItRunsEndsTheDecodeWithoutAPicture) {
    support::ensureApplication();
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/tarvo1.jpg");
    writeGreyJpeg(path, 8000, 4000, true, 16, 63);
    std::atomic<bool> stop{false};
    QImage picture;
    std::thread decoding([&] { picture = decodePlayerPicture(PlayerPictureFile::open(path), &stop); });
    stop = true;
    decoding.join();
    EXPECT_TRUE(picture.isNull());
}

TEST(PlayerPicturePath, AppendsTheLiteralToTheFolderAsItStands) {
    EXPECT_EQ(playerPicturePath(QStringLiteral("/opt/tarvos"), 1), QStringLiteral("/opt/tarvos/tarvo1.jpg"));
    EXPECT_EQ(playerPicturePath(QStringLiteral("/"), 6), QStringLiteral("//tarvo6.jpg"));
}

TEST(PlayerPicturePath, OnlyJpegPicturesAreShown) {
    support::ensureApplication();
    QTemporaryDir folder;
    QImage image(125, 125, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder.path() + QStringLiteral("/tarvo1.jpg"), "PNG"));
    EXPECT_TRUE(readPlayerPicture(folder.path() + QStringLiteral("/tarvo1.jpg")).isNull());
    EXPECT_TRUE(readPlayerPicture(folder.path() + QStringLiteral("/missing.jpg")).isNull());
}

// A pipe under a picture's name would hold the start for good if it were opened for reading.
TEST(PlayerPicturePath, OnlyARegularFileIsRead) {
    support::ensureApplication();
    QTemporaryDir folder;
    const QString pipe = folder.path() + QStringLiteral("/tarvo1.jpg");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(readPlayerPicture(pipe).isNull());
    EXPECT_TRUE(readPlayerPicture(folder.path()).isNull());
}

} // namespace
} // namespace tarvos
