/*
 * Checks how the six player pictures load into the reel cells and show through the reel windows.
 * Each picture is recognised by its colour at the centre of a 125-pixel cell. The unstarted
 * fixture lets a test remove, corrupt or replace the picture files before `start()`. A large
 * picture is cut to its top-left 125 × 125, while a small one keeps its size over the cell's
 * background. A synthetic 20000 × 20000 JPEG checks that only that corner is ever decoded.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include "spin/core/tables.h"
#include "support/game_fixture.h"
#include "window/player_pictures.h"

namespace tarvos {
namespace {

using support::playerPictureColour;
using support::UnstartedGameFixture;

// The tolerance of 12 per channel absorbs JPEG compression loss in the test colours.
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

// A baseline greyscale JPEG of width x height in mid grey, written without ever holding the picture:
// every 8 x 8 block codes as two zero bits (DC difference 0, end of block) with one-code tables.
void writeHugeGreyJpeg(const QString &path, int width, int height) {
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
    bytes({0xFF, 0xC0, 0x00, 0x0B, 0x08, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 0x01, 0x01,
           0x11, 0x00});
    // DC table 0 and AC table 0, each one code of length 1 for the symbol 0.
    for (int tableClass : {0x00, 0x10}) {
        bytes({0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
        head.append(QByteArray(15, '\0'));
        bytes({0x00});
    }
    bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    file.write(head);
    // 20000 × 20000 pixels make 2500 × 2500 = 6,250,000 blocks. At 2 bits each that is 12,500,000
    // bits, or 1,562,500 bytes of zeros.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    // Writing a 1 MiB buffer repeatedly keeps memory small whatever the picture size.
    const QByteArray zeros(1 << 20, '\0');
    // Rounds the bit count up to whole bytes.
    qint64 left = (blocks * 2 + 7) / 8;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, zeros.size());
        file.write(zeros.constData(), n);
        left -= n;
    }
    file.write(QByteArray("\xFF\xD9", 2));
}

// The fixture is unstarted so each test can prepare the picture files before calling `start()`.
class PlayerPictures : public UnstartedGameFixture {
protected:
    QString file(int n) const { return programFolder.path() + QStringLiteral("/tarvo%1.jpg").arg(n); }
    std::vector<platform::PictureBox *> cells(int reel) const {
        std::vector<platform::PictureBox *> all;
        // `fam(reel, k)` is null past a reel's last cell, which ends the loop.
        for (int k = 1; window->fam(reel, k); ++k)
            all.push_back(window->fam(reel, k));
        return all;
    }
    QColor pixelOfReelWindow(int reel, int row, int x = 62, int y = 62) const {
        // Rows in the reel window are 125 pixels apart, so row r starts at y = 125 · r.
        return window->Picture[reel]->grab().toImage().pixelColor(x, row * 125 + y);
    }
};

// Per reel 9, 9, 14, 13 and 13 cells make 58. Each cell is a 125 × 125 child of its reel at x = 0.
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
            if (k > 0) EXPECT_GT(all[k]->y(), all[k - 1]->y()) << "elements run top to bottom";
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
            // Cells sit on the 125-pixel grid, so y / 125 gives their strip position.
            ASSERT_EQ(cell->y() % 125, 0);
            shownAt[cell->y() / 125] = pictureShown(cell);
        }
        for (int position = 1; position <= 24; ++position) {
            SCOPED_TRACE(testing::Message() << "reel " << reel << " position " << position);
            const spin::Symbol symbol = spin::scoredsymbol(reel, position);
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

// These check the three visible rows of reels 3 to 5 before any spin.
TEST_F(PlayerPictures, BeforeTheFirstGameTheTopCellsShowOnScreen) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(near(pixelOfReelWindow(4, 0), playerPictureColour(6)));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 1), playerPictureColour(2)));
    EXPECT_TRUE(near(pixelOfReelWindow(4, 2), playerPictureColour(6)));
    EXPECT_TRUE(near(pixelOfReelWindow(3, 0), playerPictureColour(3)));
    EXPECT_TRUE(near(pixelOfReelWindow(5, 2), playerPictureColour(3)));
}

// With no files, reel 1's cells are black and every other reel's cells are white; a missing file
// raises no message box.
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

// Only picture 3's cells lose their image. Other cells, such as `fam(3, 3)` showing picture 6,
// still load, and no message box appears.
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

// The 300 × 200 file is cut to its top-left 125 × 125, which is all picture 2's colour. The 50 ×
// 50 file keeps its size, so the cell's white ground shows at (100, 100).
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

// `readPlayerPicture` returns only the top-left 125 × 125 corner, in mid grey, so the whole image
// is never decoded.
TEST_F(PlayerPictures, AHugeJpegIsDecodedOnlyForItsTopLeftCell) {
    // Decoding it whole would take 400 MB, above the reader's allocation limit.
    ASSERT_LT(QImageReader::allocationLimit(), 400);
    writeHugeGreyJpeg(file(5), 20000, 20000);
    ASSERT_EQ(QImageReader(file(5)).size(), QSize(20000, 20000));
    const QImage picture = readPlayerPicture(file(5));
    ASSERT_EQ(picture.size(), QSize(125, 125));
    EXPECT_TRUE(near(picture.pixelColor(124, 124), QColor(128, 128, 128)));
    ASSERT_TRUE(start());
    EXPECT_EQ(window->fam(4, 4)->picture().size(), QSize(125, 125)); // strip cell 3 shows picture 5
}

// The name is appended after a "/" without tidying the path, so "/" gives "//tarvo6.jpg".
TEST(PlayerPicturePath, AppendsTheLiteralToTheFolderAsItStands) {
    EXPECT_EQ(playerPicturePath(QStringLiteral("/opt/tarvos"), 1), QStringLiteral("/opt/tarvos/tarvo1.jpg"));
    EXPECT_EQ(playerPicturePath(QStringLiteral("/"), 6), QStringLiteral("//tarvo6.jpg"));
}

// A PNG saved under a ".jpg" name and a missing file both give a null image.
TEST(PlayerPicturePath, OnlyJpegPicturesAreShown) {
    support::ensureApplication();
    QTemporaryDir folder;
    QImage image(125, 125, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder.path() + QStringLiteral("/tarvo1.jpg"), "PNG"));
    EXPECT_TRUE(readPlayerPicture(folder.path() + QStringLiteral("/tarvo1.jpg")).isNull());
    EXPECT_TRUE(readPlayerPicture(folder.path() + QStringLiteral("/missing.jpg")).isNull());
}

} // namespace
} // namespace tarvos
