// The built-in pictures the game loads by name: present in the program's resources, decodable, at
// their sizes; and the player's default pictures beside the program.
#include <cmath>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "assets/assets.h"
#include "assets/catalog.h"
#include "support/game_fixture.h"

namespace {

using tarvos::assets::allPictures;
using tarvos::assets::picturePath;

class BuiltInPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tarvos::support::ensureApplication();
        tarvos::assets::init();
    }
};

TEST_F(BuiltInPictures, EveryPictureTheGameLoadsDecodesAtItsSize) {
    const auto pictures = allPictures();
    ASSERT_EQ(pictures.size(), 18 + 5 + 13 + 22 + 50 + 6 + 5 + 5 + 4);
    for (const auto &pic : pictures) {
        SCOPED_TRACE(pic.name.toStdString());
        const QString path = QStringLiteral(":/pictures/") + pic.name;
        ASSERT_TRUE(QFile::exists(path));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), pic.width);
        EXPECT_EQ(image.height(), pic.height);
    }
}

TEST_F(BuiltInPictures, PicturesAreOpaqueExceptTheIcons) {
    // The picture lists hold 24-bit pictures and the overlay masks by colour, never by alpha.
    for (const auto &pic : allPictures()) {
        SCOPED_TRACE(pic.name.toStdString());
        const QImage image(QStringLiteral(":/pictures/") + pic.name);
        EXPECT_EQ(image.hasAlphaChannel(), pic.name.startsWith(QLatin1String("icon")));
    }
}

TEST_F(BuiltInPictures, TheCardsAreJpegPictures) {
    for (int k = 1; k <= 5; ++k) {
        QFile f(picturePath("cards_" + std::to_string(k) + ".jpg"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(3) == QByteArray("\xff\xd8\xff", 3)) << k;
    }
}

TEST_F(BuiltInPictures, TheBackgroundLeavesTheReelWindowsBlack) {
    const QImage back(picturePath("background.png"));
    for (int left : {67, 202, 339, 475, 610}) {
        for (int y : {70, 250, 440}) {
            EXPECT_EQ(back.pixel(left + 62, y), qRgb(0, 0, 0)) << left << "," << y;
        }
    }
}

// Mean difference of the channels of two same-sized pictures, 0 to 255.
double meanDifference(const QImage &a, const QImage &b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(ShippedPictures, SixDifferentPlayerPicturesAndTheGroundStandBesideTheProgram) {
    tarvos::support::ensureApplication();
    const QDir bin(QStringLiteral(TARVOS_BIN_DIR));
    std::vector<QImage> pictures;
    for (const char *name :
         {"tarvo1.jpg", "tarvo2.jpg", "tarvo3.jpg", "tarvo4.jpg", "tarvo5.jpg", "tarvo6.jpg", "back.jpg"}) {
        SCOPED_TRACE(name);
        const QImage image(bin.filePath(QLatin1String(name)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(125, 125));
        pictures.push_back(image);
    }
    // Each motif differs clearly from every other and from the bare ground.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(meanDifference(pictures[i], pictures[j]), 12.0) << i + 1 << " and " << j + 1;
}

} // namespace
