/*
 * Paints the reel symbols with QPainter onto square cells the size of the catalogue's cell, and
 * turns them into the still and animated pictures the generator exports. Every picture follows the
 * same order: canvas, prepare, paintCellGround, then a symbol painter, then the painter is ended
 * before the image is made opaque and returned. Letters are serif glyphs fitted into an inset box.
 * The wild is a gold-ringed coin squashed sideways to make it turn, and the scatter is a shaded,
 * faceted ball whose facets slide round with the frame. The multiplier labels differ: they are
 * flattened to RGB over pure white, which serves as a mask colour.
 */
#include "symbols.h"

#include <array>
#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include "assets/catalog.h"
#include "paint.h"

namespace tarvos::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The cell's side in pixels as a double, so the QRectF cells below need no casts.
constexpr double kCell = assets::kCellPixels;

// The glyph and the three colours passed first to drawLettering for a letter symbol.
struct LetterStyle {
    QChar letter;
    QColor top;
    QColor bottom;
    QColor outline;
};

// Any art not named here, King included, falls to the red K, so only letter arts should reach
// this; paintSymbol sends it nothing else.
LetterStyle letterStyle(Art art) {
    switch (art) {
    case Art::Nine:
        return {u'9', QColor(0x9b, 0xff, 0x8a), QColor(0x0b, 0x9a, 0x22), QColor(0x05, 0x41, 0x0e)};
    case Art::Jack:
        return {u'J', QColor(0x8f, 0xc0, 0xff), QColor(0x0f, 0x3f, 0xc4), QColor(0x07, 0x1d, 0x5e)};
    case Art::Queen:
        return {u'Q', QColor(0xff, 0xf7, 0x9a), QColor(0xf2, 0xd0, 0x0a), QColor(0x6b, 0x50, 0x00)};
    default:
        return {u'K', QColor(0xff, 0x8a, 0x8a), QColor(0xd0, 0x10, 0x1c), QColor(0x5a, 0x00, 0x08)};
    }
}

void paintLetter(QPainter &p, const QRectF &cell, Art art) {
    const LetterStyle s = letterStyle(art);
    // The glyph is fitted into the cell less 14 pixels at each side and 12 at top and bottom, so
    // on a 125-pixel cell a box of 97 by 101.
    const QRectF box(cell.left() + 14, cell.top() + 12, cell.width() - 28, cell.height() - 24);
    const QPainterPath path = fittedText(QString(s.letter), Face::Serif, 104, box);
    drawLettering(p, path, {s.top, s.bottom, s.outline, 3.0, 3.0, true});
}

// The face of the wild coin, upright, centred in cell.
void paintWildFace(QPainter &p, const QRectF &cell) {
    // Everything is placed from the cell centre with a coin radius of 55: the gold disc, the
    // enamel 6 pixels inside it (radius 49), the dollar sign above the centre and WILD in a strip
    // from 24 to 40 pixels below it.
    const QPointF c = cell.center();
    const double r = 55;
    // Purple enamel inside a gold ring.
    QRadialGradient ring(c.x() - 18, c.y() - 22, 2 * r);
    ring.setColorAt(0.0, palette::goldLight);
    ring.setColorAt(0.5, palette::gold);
    ring.setColorAt(1.0, palette::goldDark);
    p.setPen(QPen(QColor(0x4a, 0x2a, 0x00), 1.5));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    QRadialGradient enamel(c.x() - 15, c.y() - 20, 1.6 * r);
    enamel.setColorAt(0.0, QColor(0xc0, 0x70, 0xff));
    enamel.setColorAt(0.55, QColor(0x6a, 0x18, 0xb8));
    enamel.setColorAt(1.0, QColor(0x2c, 0x04, 0x5c));
    p.setPen(QPen(QColor(0x3a, 0x1c, 0x00), 1.0));
    p.setBrush(enamel);
    p.drawEllipse(c, r - 6, r - 6);
    const QPainterPath dollar =
        fittedText(QStringLiteral("$"), Face::Serif, 80, QRectF(c.x() - 30, c.y() - 44, 60, 70));
    drawLettering(
        p, dollar,
        {QColor(0xff, 0xf4, 0xb0), QColor(0xe8, 0x8a, 0x00), QColor(0x4a, 0x22, 0x00), 2.5, 2.0, true});
    const QPainterPath wild =
        fittedText(QStringLiteral("WILD"), Face::Sans, 17, QRectF(c.x() - 28, c.y() + 24, 56, 16));
    drawLettering(p, wild, {palette::goldLight, palette::gold, QColor(0x3a, 0x10, 0x00), 1.5, 0.0, false});
    // The enamel's gloss.
    QLinearGradient shine(c.x(), c.y() - r, c.x(), c.y());
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QRectF(c.x() - r * 0.7, c.y() - r * 0.92, r * 1.4, r * 0.8));
}

} // namespace

void paintCellGround(QPainter &p, const QRectF &cell) {
    // Saving and restoring keeps the pen and brush set here from leaking into the symbol the
    // caller paints next.
    p.save();
    QLinearGradient ground(cell.topLeft(), cell.bottomLeft());
    ground.setColorAt(0.0, QColor(0xee, 0xf8, 0xff));
    ground.setColorAt(0.5, QColor(0xcf, 0xe9, 0xfb));
    ground.setColorAt(1.0, QColor(0xa8, 0xd2, 0xf2));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRect(cell);
    // A soft light in the middle, as if the reel were lit from the front.
    QRadialGradient light(cell.center(), cell.width() * 0.6);
    light.setColorAt(0.0, QColor(255, 255, 255, 90));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(light);
    p.drawRect(cell);
    p.setPen(QPen(QColor(0x8e, 0xbc, 0xe2), 1.0));
    // The divider is placed half a pixel above the bottom edge so that a one-pixel pen covers
    // exactly the cell's last pixel row instead of straddling two.
    p.drawLine(QPointF(cell.left(), cell.bottom() - 0.5), QPointF(cell.right(), cell.bottom() - 0.5));
    p.restore();
}

void paintWild(QPainter &p, const QRectF &cell, int frame) {
    p.save();
    // Frame f turns the coin by (f - 1) x 30 degrees: frame 1 is face-on (sx 1, no edge), frame 4
    // is edge-on (sx near 0, edge 7) and frame 6 is at 150 degrees, where sx is back to about 0.87
    // and the edge is 3.5.
    const double angle = (frame - 1) * kPi / 6.0;
    const double sx = std::abs(std::cos(angle));
    const QPointF c = cell.center();
    // The coin's edge shows beside a turned face.
    const double edge = 7.0 * std::sin(angle);
    // The rim is skipped while it would be under a third of a pixel wide; otherwise it is a
    // rounded slab 110 x sx + 2|edge| wide, so edge-on it is a 14-pixel bar.
    if (std::abs(edge) > 0.3) {
        QLinearGradient rim(c.x() - 55, 0, c.x() + 55, 0);
        rim.setColorAt(0.0, palette::goldDark);
        rim.setColorAt(0.5, palette::gold);
        rim.setColorAt(1.0, palette::goldDark);
        p.setPen(QPen(QColor(0x4a, 0x2a, 0x00), 1.0));
        p.setBrush(rim);
        p.drawRoundedRect(
            QRectF(c.x() - 55 * sx - std::abs(edge), c.y() - 55, 110 * sx + 2 * std::abs(edge), 110),
            55 * sx + 2, 55);
    }
    // Below sx 0.02 the face would be a sliver, so only the rim shows. The scale is applied about
    // the cell centre so that the face narrows towards the middle rather than towards the left
    // edge.
    if (sx > 0.02) {
        p.translate(c);
        p.scale(sx, 1.0);
        p.translate(-c);
        paintWildFace(p, cell);
    }
    p.restore();
}

void paintScatter(QPainter &p, const QRectF &cell, int frame) {
    p.save();
    // The ball hangs at fixed offsets below the cell top: centre at 66 and radius 45, so it spans
    // rows 21 to 111. The hanger cap at rows 16 to 23 overlaps its top, and the shadow sits below
    // at 116.
    const QPointF c(cell.center().x(), cell.top() + 66);
    const double r = 45;
    // Shadow on the ground and the hanger above.
    QRadialGradient shadow(QPointF(c.x(), cell.top() + 116), 40);
    shadow.setColorAt(0.0, QColor(0x20, 0x30, 0x50, 90));
    shadow.setColorAt(1.0, QColor(0x20, 0x30, 0x50, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(c.x(), cell.top() + 116), 40, 7);
    p.setPen(QPen(QColor(0x50, 0x50, 0x5a), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(c.x(), cell.top() + 12), 4, 4);
    p.setBrush(QColor(0x9a, 0x9a, 0xa4));
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1.0));
    p.drawRect(QRectF(c.x() - 6, cell.top() + 16, 12, 7));

    // The sphere is cut into 10 latitude bands by 24 longitude slices of 15 degrees. Each frame
    // slides the slices by a twelfth of a slice, so frame 12 is 11/12 of the way round and a
    // thirteenth frame would match frame 1 by symmetry.
    constexpr int bands = 10;
    constexpr int around = 24;
    const double step = 2 * kPi / around;
    const double offset = (frame - 1) * step / 12.0;
    // The light vector has a length of about 0.999, so the dot products below are close to true
    // cosines.
    const double lx = -0.45, ly = 0.6, lz = 0.66; // the light: upper left, in front
    for (int j = 0; j < bands; ++j) {
        const double phiA = -kPi / 2 + j * kPi / bands;
        const double phiB = phiA + kPi / bands;
        const double phiC = (phiA + phiB) / 2;
        for (int i = 0; i < around; ++i) {
            const double lamA = -kPi + i * step + offset;
            const double lamB = lamA + step;
            const double lamC = (lamA + lamB) / 2;
            // Shading uses the facet's centre normal. The viewer looks along +z, so a facet whose
            // centre faces away (nz <= 0) is skipped, and the back half is never drawn over the
            // front.
            const double nz = std::cos(phiC) * std::cos(lamC);
            if (nz <= 0.0) continue;
            const double nx = std::cos(phiC) * std::sin(lamC);
            const double ny = std::sin(phiC);
            auto at = [&](double phi, double lam) {
                // An orthographic projection; screen y is negated so that positive latitude, and
                // positive ny towards the light, point up.
                return QPointF(c.x() + r * std::cos(phi) * std::sin(lam), c.y() - r * std::sin(phi));
            };
            QPolygonF facet;
            facet << at(phiA, lamA) << at(phiA, lamB) << at(phiB, lamB) << at(phiB, lamA);
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            const double dot = nx * lx + ny * ly + nz * lz;
            // rz is the z part of the light reflected about the normal (2(n.l)n - l), and the 24th
            // power keeps the highlight to facets near the mirror direction. For a facet facing
            // straight out, n = (0,0,1): n.l is 0.66, grey is 70 + 85.8 + 60, about 216, and
            // 0.66^24 is negligible.
            const double rz = 2 * dot * nz - lz; // the reflected light's part towards the viewer
            const double spec = std::pow(std::max(0.0, rz), 24);
            int grey = int(70 + 130 * diffuse + 60 * nz);
            // grey can reach 260, hence the caps at 235 and 240; blue is kept slightly higher than
            // red and green.
            QColor base(std::min(grey, 235), std::min(grey, 235), std::min(grey + 8, 240));
            // Alternate bands catch a cool and a warm reflection.
            base = mix(base, j % 2 ? QColor(0xc4, 0xd4, 0xff) : QColor(0xff, 0xe0, 0xec), 0.12);
            base = mix(base, Qt::white, std::min(1.0, spec * 1.5));
            p.setPen(QPen(QColor(0x34, 0x34, 0x40), 0.8));
            p.setBrush(base);
            p.drawPolygon(facet);
        }
    }
    // Darker rim and outline give the ball its roundness.
    QRadialGradient limb(c, r);
    // The gradient stays clear out to 70% of the radius and darkens only the outer ring.
    limb.setColorAt(0.7, QColor(0, 0, 0, 0));
    limb.setColorAt(1.0, QColor(0x10, 0x10, 0x20, 110));
    p.setPen(QPen(QColor(0x22, 0x22, 0x2a), 1.5));
    p.setBrush(limb);
    p.drawEllipse(c, r, r);
    // Twinkles that swell and fade over the twelve frames.
    const std::array<QPointF, 3> spots{QPointF(c.x() - 20, c.y() - 22), QPointF(c.x() + 24, c.y() - 6),
                                       QPointF(c.x() - 4, c.y() + 26)};
    for (std::size_t k = 0; k < spots.size(); ++k) {
        // Each spot's size follows the positive half of a sine, one full cycle over the twelve
        // frames, with the three spots a third of a cycle apart, so each spot shows in about half
        // the frames. At frame 1, spot 0 has size 0, spot 1 about 11.3, and spot 2 is hidden.
        const double phase = 2 * kPi * ((frame - 1) / 12.0 + k / 3.0);
        drawTwinkle(p, spots[k], 13.0 * std::max(0.0, std::sin(phase)), QColor(255, 255, 255, 235));
    }
    p.restore();
}

// Plain returns with nothing drawn, because the ground is the caller's. The default branch takes
// every art not named, King included.
void paintSymbol(QPainter &p, const QRectF &cell, Art art) {
    switch (art) {
    case Art::Plain:
        return;
    case Art::Wild:
        paintWild(p, cell, 1);
        return;
    case Art::Scatter:
        paintScatter(p, cell, 1);
        return;
    default:
        paintLetter(p, cell, art);
    }
}

QImage cellPicture(Art art) {
    QImage image = canvas(assets::kCellPixels, assets::kCellPixels);
    QPainter p(&image);
    prepare(p);
    const QRectF cell(0, 0, kCell, kCell);
    paintCellGround(p, cell);
    paintSymbol(p, cell, art);
    // The painter is ended before the image is handed to opaque, so that no painting is still
    // active on the QImage.
    p.end();
    return opaque(image);
}

QImage scatterListPicture(int k) {
    QImage image = canvas(assets::kCellPixels, assets::kCellPixels);
    QPainter p(&image);
    prepare(p);
    const QRectF cell(0, 0, kCell, kCell);
    paintCellGround(p, cell);
    // Any k outside 1 to 12, including 13, leaves the bare ground.
    if (k >= 1 && k <= 12) paintScatter(p, cell, k);
    p.end();
    return opaque(image);
}

namespace {

// A multiplier label over pure white. White is the mask colour of the overlay, so the label's edge is cut
// hard (no pixel blends into white) and no pixel of the label itself is pure white.
QImage multiplierLabel(int multiplier, int frame) {
    QImage label = canvas(assets::kCellPixels, assets::kCellPixels);
    QPainter p(&label);
    prepare(p);
    // The label is fitted into the lower part of the cell: a box 60 high, starting 58 from the top
    // and inset 6 on each side.
    const QRectF box(6, 58, kCell - 12, 60);
    const QPainterPath text = fittedText(QStringLiteral("x%1").arg(multiplier), Face::Sans, 62, box);
    drawLettering(
        p, text,
        {QColor(0xff, 0xf2, 0x7a), QColor(0xff, 0x5a, 0x00), QColor(0x70, 0x08, 0x00), 4.0, 0.0, true});
    // A glint that sweeps across the label.
    const QRectF b = text.boundingRect();
    p.save();
    p.setClipPath(text);
    // The glint's centre starts 20 pixels left of the text and moves a quarter of (width + 40) per
    // frame, so frame 4 is at left - 20 + 0.75(width + 40). Clipping to the text path keeps it on
    // the letters.
    const double x = b.left() - 20 + (frame - 1) * (b.width() + 40) / 4.0;
    QLinearGradient glint(x - 12, 0, x + 12, 0);
    glint.setColorAt(0.0, QColor(255, 255, 230, 0));
    glint.setColorAt(0.5, QColor(255, 255, 230, 200));
    glint.setColorAt(1.0, QColor(255, 255, 230, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    p.drawRect(QRectF(x - 12, b.top(), 24, b.height()));
    p.restore();
    const std::array<QPointF, 5> spots{
        QPointF(b.left() + 4, b.top() + 2), QPointF(b.right() - 2, b.top() + 6),
        QPointF(b.center().x(), b.top() - 4), QPointF(b.right() - 8, b.bottom() - 2),
        QPointF(b.left() + 10, b.bottom() - 4)};
    for (std::size_t k = 0; k < spots.size(); ++k) {
        // |sin| has period pi, so the four frames cover three quarters of it; k x 0.37 staggers
        // the five sparkles, each between 4 and 13 across.
        const double size = std::abs(std::sin(kPi * ((frame - 1) / 4.0 + k * 0.37)));
        drawTwinkle(p, spots[k], 4.0 + 9.0 * size, QColor(0xff, 0xf6, 0xa8, 250));
    }
    p.end();
    QImage out(label.size(), QImage::Format_RGB888);
    // Converted to unpremultiplied ARGB32 so that the colour channels read below are not scaled
    // down by alpha.
    const QImage straight = label.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = straight.pixel(x, y);
            // Alpha is cut at 128 to give a hard edge: fainter pixels become the white mask, and
            // the rest keep their colour with alpha dropped. A label pixel that would be pure
            // white, such as (255, 255, 255, 200), is written as (254, 254, 254) so that it is not
            // masked out.
            if (qAlpha(px) < 128) {
                out.setPixel(x, y, qRgb(255, 255, 255));
            } else if (qRed(px) == 255 && qGreen(px) == 255 && qBlue(px) == 255) {
                out.setPixel(x, y, qRgb(254, 254, 254));
            } else {
                out.setPixel(x, y, qRgb(qRed(px), qGreen(px), qBlue(px)));
            }
        }
    }
    return out;
}

} // namespace

QImage wildListPicture(int k) {
    if (k >= 7 && k <= 22) {
        constexpr std::array<int, 4> multipliers{2, 3, 5, 10};
        // k 7 to 22 form four runs of four. k 7 to 10 are x2 frames 1 to 4, k 11 starts x3, and k
        // 22 gives index 3, x10, frame 4.
        return multiplierLabel(multipliers[std::size_t((k - 7) / 4)], (k - 7) % 4 + 1);
    }
    QImage image = canvas(assets::kCellPixels, assets::kCellPixels);
    QPainter p(&image);
    prepare(p);
    const QRectF cell(0, 0, kCell, kCell);
    paintCellGround(p, cell);
    // Every other k is passed on unchanged as the wild's frame over the ground.
    paintWild(p, cell, k);
    p.end();
    return opaque(image);
}

} // namespace tarvos::assetgen
