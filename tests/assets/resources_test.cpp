// The built-in pictures the game loads by name: present in the program's resources, decodable, at
// their sizes; and the player's default pictures beside the program.
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>

#include "assets/assets.h"
#include "assets/catalog.h"
#include "colour_difference.h"
#include "platform/twips.h"
#include "support/game_fixture.h"
#include "windisplay/core/linepath.h"
#include "window/layout.h"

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

// The game loads its pictures from pixels prepared at build time; they must be the picture files'
// pixels exactly, in the form a pixmap keeps, and stored so that loading them decodes nothing.
TEST_F(BuiltInPictures, TheGameLoadsEveryPictureAsItsFileDecodes) {
    for (const auto &pic : allPictures()) {
        SCOPED_TRACE(pic.name.toStdString());
        const QResource pixels(QStringLiteral(":/pixels/") + pic.name + QStringLiteral(".tpx"));
        ASSERT_TRUE(pixels.isValid());
        EXPECT_EQ(pixels.compressionAlgorithm(), QResource::NoCompression);
        const QImage loaded = tarvos::assets::picture(pic.name).toImage();
        const QImage file(QStringLiteral(":/pictures/") + pic.name);
        ASSERT_EQ(loaded.size(), file.size());
        EXPECT_EQ(loaded.hasAlphaChannel(), file.hasAlphaChannel());
        EXPECT_TRUE(loaded.convertToFormat(QImage::Format_ARGB32) ==
                    file.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(tarvos::assets::picture(QStringLiteral("nothing.png")).isNull());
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

// The smallest CIEDE2000 difference between a pay line's colour and the ground it is drawn over in the
// pay-line view. Colours that far apart read as different colours at a glance; no one ground can stand
// much further from all of them, black and yellow, maroon and light blue alike (the best is about 33).
constexpr double kLineStandsOut = 30.0;

TEST(ColourDifference, MeasuresAsThePublishedReferencePairs) {
    using tarvos::testing::colourDifference;
    using tarvos::testing::Lab;
    struct Case {
        Lab first, second;
        double difference;
    };
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(colourDifference(c.first, c.second), c.difference, 1e-4);
        EXPECT_NEAR(colourDifference(c.second, c.first), c.difference, 1e-4);
    }
    const Lab white = tarvos::testing::labOf(Qt::white);
    EXPECT_NEAR(white.L, 100.0, 0.01);
    EXPECT_NEAR(colourDifference(QColor(Qt::black), QColor(Qt::white)), 100.0, 0.01);
}

TEST_F(BuiltInPictures, LineSevenAndEveryOtherLineColourStandOutFromTheGroundUnderTheReels) {
    // Every colour the ground under the five reel windows holds, where the windows stand on the game
    // window; the pay-line view hides the windows and draws the lines over it.
    const QImage back = QImage(picturePath("background.png")).convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> ground;
    for (int reel = 1; reel <= 5; ++reel) {
        const QRect window =
            tarvos::platform::twipsRect(tarvos::layout::kReelWindowLeft[reel], tarvos::layout::kReelWindowTop,
                                        tarvos::layout::kCell, tarvos::layout::kReelWindowHeight);
        ASSERT_TRUE(back.rect().contains(window));
        for (int y = window.top(); y <= window.bottom(); ++y)
            for (int x = window.left(); x <= window.right(); ++x)
                ground.insert(back.pixel(x, y));
    }
    for (int line = 1; line <= tarvos::windisplay::paylines; ++line) {
        const auto &path = tarvos::windisplay::linepath[std::size_t(line)];
        for (const auto bgr : {path.flash, path.view}) {
            const QColor colour(tarvos::windisplay::redof(bgr), tarvos::windisplay::greenof(bgr),
                                tarvos::windisplay::blueof(bgr));
            double nearest = 1e9;
            QRgb nearestGround = 0;
            for (const QRgb g : ground) {
                const double d = tarvos::testing::colourDifference(colour, QColor::fromRgb(g));
                if (d < nearest) nearest = d, nearestGround = g;
            }
            EXPECT_GE(nearest, kLineStandsOut)
                << "line " << line << " in " << colour.name().toStdString() << " against the ground's "
                << QColor::fromRgb(nearestGround).name().toStdString();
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
