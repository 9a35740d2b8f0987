// Pictures that show game data are drawn from the game's tables: the reel strips from the painted
// strips of the spin engine, the pay schedule from its pay tables.
#include <array>
#include <gtest/gtest.h>
#include <map>

#include <QColor>
#include <QImage>

#include "assets/assets.h"
#include "assets/catalog.h"
#include "assets/generator/paint.h"
#include "assets/generator/paytable.h"
#include "spin/core/tables.h"
#include "support/game_fixture.h"

namespace {

using tarvos::spin::Symbol;
namespace assets = tarvos::assets;
namespace spin = tarvos::spin;

class DrawnFromTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tarvos::support::ensureApplication();
        tarvos::assets::init();
        tarvos::assetgen::loadFonts();
    }
};

// What a cell of a strip shows, read back from its colours alone: each painted symbol has a colour of its
// own (green 9, blue J, yellow Q, red K, the wild's purple enamel, the mirror ball's greys).
enum class Seen { Plain, Nine, Jack, Queen, King, Wild, Scatter };

Seen classify(const QImage &cell) {
    std::map<Seen, int> count;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QColor c = QColor::fromRgb(cell.pixel(x, y)).toHsv();
            const double s = c.hsvSaturationF(), v = c.valueF();
            const int h = c.hsvHue();
            if (s < 0.12 && v > 0.25 && v < 0.85) {
                ++count[Seen::Scatter];
            } else if (s > 0.5 && v > 0.3) {
                if (h < 15 || h > 345)
                    ++count[Seen::King];
                else if (h >= 48 && h <= 70)
                    ++count[Seen::Queen];
                else if (h >= 90 && h <= 150)
                    ++count[Seen::Nine];
                else if (h >= 205 && h <= 250)
                    ++count[Seen::Jack];
                else if (h >= 262 && h <= 300)
                    ++count[Seen::Wild];
            }
        }
    }
    Seen best = Seen::Plain;
    int most = cell.width() * cell.height() / 25; // below 4 % of the cell is no symbol
    for (const auto &[seen, n] : count)
        if (n > most) {
            most = n;
            best = seen;
        }
    return best;
}

Seen expected(Symbol s) {
    switch (s) {
    case Symbol::nine:
        return Seen::Nine;
    case Symbol::jack:
        return Seen::Jack;
    case Symbol::queen:
        return Seen::Queen;
    case Symbol::king:
        return Seen::King;
    case Symbol::wild:
        return Seen::Wild;
    case Symbol::scatter:
        return Seen::Scatter;
    default:
        return Seen::Plain; // the player's pictures lie over a plain cell
    }
}

QImage cellOf(const QImage &strip, int c) {
    return strip.copy(0, c * assets::kCellPixels, assets::kCellPixels, assets::kCellPixels);
}

TEST_F(DrawnFromTables, EveryStripCellShowsTheSymbolItsReelTablePaints) {
    for (int r = 1; r <= spin::reels; ++r) {
        const QImage strip(assets::picturePath("reel" + std::to_string(r) + ".png"));
        ASSERT_FALSE(strip.isNull());
        for (int c = 0; c < spin::stripcells; ++c) {
            EXPECT_EQ(classify(cellOf(strip, c)), expected(spin::paintedstrips[r][c]))
                << "reel " << r << " cell " << c;
        }
    }
}

TEST_F(DrawnFromTables, ScoredCellsWithoutAPictureFollowTheReelStrips) {
    // Positions 1 to 24 show what they score, unless a player's picture is laid over them.
    for (int r = 1; r <= spin::reels; ++r) {
        const QImage strip(assets::picturePath("reel" + std::to_string(r) + ".png"));
        for (int pos = 1; pos <= spin::scoredpositions; ++pos) {
            if (spin::pictureat(r, pos) != 0) continue;
            EXPECT_EQ(classify(cellOf(strip, pos)), expected(spin::reelstrips[r][pos]))
                << "reel " << r << " position " << pos;
        }
    }
}

TEST_F(DrawnFromTables, AnimationFramesStartFromTheCellsOfTheStrips) {
    // The highlight boxes lie exactly over the strip cells, so their first frames must match them.
    const QImage reel1(assets::picturePath("reel1.png"));
    const QImage reel2(assets::picturePath("reel2.png"));
    EXPECT_EQ(QImage(assets::picturePath("imagelist1_1.png")).convertToFormat(QImage::Format_RGB888),
              cellOf(reel1, 1).convertToFormat(QImage::Format_RGB888)); // reel 1 position 1: scatter
    EXPECT_EQ(QImage(assets::picturePath("imagelist2_1.png")).convertToFormat(QImage::Format_RGB888),
              cellOf(reel2, 2).convertToFormat(QImage::Format_RGB888)); // reel 2 position 2: wild
    EXPECT_EQ(QImage(assets::picturePath("imagelist1_13.png")).convertToFormat(QImage::Format_RGB888),
              cellOf(reel1, 5).convertToFormat(QImage::Format_RGB888)); // a plain cell: the bare ground
}

TEST_F(DrawnFromTables, TurningFramesDifferFromOneAnother) {
    for (const auto &[stem, first, last] : {std::tuple{"imagelist1_", 1, 12}, std::tuple{"imagelist2_", 1, 6},
                                            std::tuple{"imagelist2_", 7, 22}}) {
        for (int k = first; k < last; ++k) {
            const QImage a(assets::picturePath(stem + std::to_string(k) + ".png"));
            const QImage b(assets::picturePath(stem + std::to_string(k + 1) + ".png"));
            EXPECT_NE(a, b) << stem << k;
        }
    }
}

TEST_F(DrawnFromTables, MultiplierLabelsStandOnPureWhiteWithHardEdges) {
    // White is the overlay's mask colour: a near-white fringe would show as a halo over the wild.
    for (int k = 7; k <= 22; ++k) {
        const QImage label = QImage(assets::picturePath("imagelist2_" + std::to_string(k) + ".png"))
                                 .convertToFormat(QImage::Format_RGB32);
        int white = 0, nearWhite = 0;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x) {
                const QRgb p = label.pixel(x, y);
                if (p == qRgb(255, 255, 255))
                    ++white;
                else if (qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245)
                    ++nearWhite;
            }
        EXPECT_EQ(label.pixel(0, 0), qRgb(255, 255, 255)) << k;
        EXPECT_EQ(nearWhite, 0) << k;
        EXPECT_GT(white, label.width() * label.height() / 2) << k; // the wild shows round the label
        EXPECT_LT(white, label.width() * label.height() * 95 / 100) << k;
    }
}

// The bounding box of the pixels where a and b differ; empty when they are equal.
QRect difference(const QImage &a, const QImage &b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(DrawnFromTables, TheBuiltInPayScheduleIsTheOneDrawnFromTheGameTables) {
    const QImage built = QImage(assets::picturePath("paytable.png")).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(built, tarvos::assetgen::paytablePicture().convertToFormat(QImage::Format_RGB888));
}

struct PayChange {
    const char *what;
    void (*apply)(tarvos::assetgen::PayTables &);
};

class PayScheduleEntry : public DrawnFromTables, public ::testing::WithParamInterface<PayChange> {};

TEST_P(PayScheduleEntry, ChangingOneTableEntryRedrawsOnlyItsValue) {
    tarvos::assetgen::PayTables changed;
    GetParam().apply(changed);
    const QRect box =
        difference(tarvos::assetgen::paytablePicture(), tarvos::assetgen::paytablePicture(changed));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.width(), 72);
    EXPECT_LE(box.height(), 26);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PayScheduleEntry,
    ::testing::Values(PayChange{"five_pic1",
                                [](auto &t) { t.linepays[spin::index(Symbol::pic1)][5] = 1499; }},
                      PayChange{"three_jack", [](auto &t) { t.linepays[spin::index(Symbol::jack)][3] = 6; }},
                      PayChange{"two_nines", [](auto &t) { t.linepays[spin::index(Symbol::nine)][2] = 3; }},
                      PayChange{"two_kings", [](auto &t) { t.linepays[spin::index(Symbol::king)][2] = 1; }},
                      PayChange{"five_scatters", [](auto &t) { t.scatterpays[5] = 25; }},
                      PayChange{"two_scatters", [](auto &t) { t.scatterpays[2] = 2; }},
                      PayChange{"four_scatter_games", [](auto &t) { t.freespinawards[4] = 25; }}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
