/*
 * Draws the reel strips and the six player pictures. artOf picks the cell art for a symbol, and
 * stripPicture stacks cellPicture's drawing of each painted cell into one tall image.
 * playerPicture lays paintCellGround under one of six symbol painters chosen by number. Those
 * painters work in fixed cell coordinates centred on x 62.5, and several share glossyBall for
 * their round parts.
 */
#include "reels.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "assets/catalog.h"
#include "paint.h"

namespace tarvos::assetgen {

namespace {

constexpr double kCell = assets::kCellPixels;

// The gradient's focus and the white highlight both sit up and to the left by about a third of the
// radius, so the light seems to come from there. The stops run from light through deep to deep
// mixed halfway to black at 1.5 r. The pen and brush are set without saving them.
void glossyBall(QPainter &p, const QPointF &c, double r, const QColor &light, const QColor &deep) {
    QRadialGradient g(c.x() - r * 0.35, c.y() - r * 0.4, r * 1.5);
    g.setColorAt(0.0, light);
    g.setColorAt(0.6, deep);
    g.setColorAt(1.0, mix(deep, Qt::black, 0.5));
    p.setPen(QPen(mix(deep, Qt::black, 0.6), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(c.x() - r * 0.35, c.y() - r * 0.4), r * 0.28, r * 0.18);
}

void paintSeven(QPainter &p) {
    // The 7 starts at 112 pixels and shrinks until it fits the 89 x 109 box.
    const QPainterPath seven = fittedText(QStringLiteral("7"), Face::Serif, 112, QRectF(18, 8, 89, 109));
    drawLettering(p, seven,
                  {QColor(0xff, 0x7a, 0x6a), QColor(0xb0, 0x00, 0x10), palette::goldDark, 4.0, 3.0, true});
    p.save();
    p.setPen(QPen(palette::gold, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(seven);
    p.restore();
}

void paintCherries(QPainter &p) {
    p.save();
    p.setPen(QPen(QColor(0x2a, 0x6a, 0x10), 5.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stems;
    // Both stems end at the leaf's base, at (74, 24). Their lower ends lie inside the cherries
    // drawn last, so no stem end shows.
    stems.moveTo(38, 84);
    stems.quadTo(48, 40, 74, 24);
    stems.moveTo(84, 90);
    stems.quadTo(82, 50, 74, 24);
    p.drawPath(stems);
    QPainterPath leaf;
    leaf.moveTo(74, 24);
    leaf.quadTo(92, 8, 110, 22);
    leaf.quadTo(92, 36, 74, 24);
    QLinearGradient lg(74, 12, 110, 30);
    lg.setColorAt(0, QColor(0x8c, 0xe0, 0x4a));
    lg.setColorAt(1, QColor(0x1e, 0x80, 0x1a));
    p.setPen(QPen(QColor(0x14, 0x4a, 0x0c), 1.5));
    p.setBrush(lg);
    p.drawPath(leaf);
    p.restore();
    // The cherries are drawn after restore() because glossyBall changes the pen and brush without
    // saving them.
    glossyBall(p, QPointF(38, 88), 22, QColor(0xff, 0x8a, 0x8a), QColor(0xc8, 0x06, 0x1a));
    glossyBall(p, QPointF(84, 94), 22, QColor(0xff, 0x8a, 0x8a), QColor(0xc8, 0x06, 0x1a));
}

void paintBell(QPainter &p) {
    p.save();
    QPainterPath bell;
    bell.moveTo(62.5, 16);
    // The outline mirrors about x 62.5: 90 pairs with 35, 94 with 31 and 108 with 17, so the bell
    // is symmetrical.
    bell.cubicTo(90, 16, 88, 56, 94, 78);
    bell.cubicTo(98, 92, 108, 94, 108, 100);
    bell.lineTo(17, 100);
    bell.cubicTo(17, 94, 27, 92, 31, 78);
    bell.cubicTo(37, 56, 35, 16, 62.5, 16);
    // A horizontal gradient across the bell, dark at both sides and lightest left of centre, gives
    // it a metal sheen.
    QLinearGradient g(20, 0, 105, 0);
    g.setColorAt(0.0, palette::goldDark);
    g.setColorAt(0.35, palette::goldLight);
    g.setColorAt(0.6, palette::gold);
    g.setColorAt(1.0, palette::goldDark);
    p.setPen(QPen(QColor(0x5a, 0x34, 0x00), 2.5));
    p.setBrush(g);
    p.drawPath(bell);
    p.drawEllipse(QPointF(62.5, 12), 6, 6);
    glossyBall(p, QPointF(62.5, 106), 9, QColor(0xff, 0xf0, 0xa0), QColor(0xc0, 0x80, 0x10));
    p.setPen(QPen(QColor(255, 255, 255, 160), 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(46, 34), QPointF(40, 76));
    p.restore();
}

void paintDiamond(QPainter &p) {
    p.save();
    const QPointF top[] = {{24, 44}, {44, 22}, {81, 22}, {101, 44}};
    QPolygonF crown;
    // The crown is one five-point polygon; the lines after it only draw facet edges over its fill.
    crown << top[0] << top[1] << top[2] << top[3] << QPointF(62.5, 108);
    QLinearGradient g(24, 22, 101, 108);
    g.setColorAt(0.0, QColor(0xc8, 0xf4, 0xff));
    g.setColorAt(0.5, QColor(0x2a, 0xb0, 0xf0));
    g.setColorAt(1.0, QColor(0x06, 0x40, 0xa0));
    p.setPen(QPen(QColor(0x04, 0x24, 0x60), 2.0));
    p.setBrush(g);
    p.drawPolygon(crown);
    p.setPen(QPen(QColor(0xe8, 0xfc, 0xff, 200), 1.5));
    p.drawLine(QPointF(24, 44), QPointF(101, 44));
    p.drawLine(QPointF(44, 22), QPointF(52, 44));
    p.drawLine(QPointF(81, 22), QPointF(73, 44));
    p.drawLine(QPointF(52, 44), QPointF(62.5, 108));
    p.drawLine(QPointF(73, 44), QPointF(62.5, 108));
    p.drawLine(QPointF(62.5, 22), QPointF(52, 44));
    p.drawLine(QPointF(62.5, 22), QPointF(73, 44));
    drawTwinkle(p, QPointF(40, 34), 10, QColor(255, 255, 255, 240));
    p.restore();
}

void paintGrapes(QPainter &p) {
    const QPointF grapes[] = {{40, 40}, {62, 38}, {84, 40}, {50, 60}, {74, 60}, {40, 80},
                              {62, 80}, {84, 78}, {52, 98}, {72, 98}, {62, 114}};
    p.save();
    p.setPen(QPen(QColor(0x4a, 0x30, 0x10), 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 30), QPointF(66, 10));
    QPainterPath leaf;
    leaf.moveTo(64, 20);
    leaf.quadTo(84, 0, 104, 16);
    leaf.quadTo(86, 30, 64, 20);
    p.setPen(QPen(QColor(0x14, 0x4a, 0x0c), 1.5));
    p.setBrush(QColor(0x4a, 0xb0, 0x30));
    p.drawPath(leaf);
    p.restore();
    // Grapes are drawn in array order, so each lower row overlaps the one above it, and all of
    // them cover the stem and leaf drawn first.
    for (const QPointF &g : grapes)
        glossyBall(p, g, 13, QColor(0xe0, 0x9a, 0xff), QColor(0x6a, 0x14, 0xa8));
}

void paintBar(QPainter &p) {
    const QRectF plate(10, 36, 105, 53);
    drawGlossyButton(p, plate, palette::onyx, 10);
    // The lettering box is inset 8 and 6 pixels from the plate so the text stays clear of the
    // button's rim.
    const QPainterPath bar = fittedText(QStringLiteral("BAR"), Face::Sans, 40, plate.adjusted(8, 6, -8, -6));
    drawLettering(p, bar, {palette::goldLight, palette::gold, QColor(0x3a, 0x20, 0x00), 2.0, 1.5, true});
}

} // namespace

Art artOf(spin::Symbol s) {
    using spin::Symbol;
    switch (s) {
    case Symbol::nine:
        return Art::Nine;
    case Symbol::jack:
        return Art::Jack;
    case Symbol::queen:
        return Art::Queen;
    case Symbol::king:
        return Art::King;
    case Symbol::wild:
        return Art::Wild;
    case Symbol::scatter:
        return Art::Scatter;
    // Every symbol not listed above, the numbered pictures among them, gets the plain cell.
    default:
        return Art::Plain;
    }
}

QImage stripPicture(const spin::Strip &painted) {
    // Each cell is drawn on its own and stacked, so a strip cell is pixel for pixel the picture that the
    // highlight boxes show over it.
    QImage image(assets::kCellPixels, assets::kStripHeight, QImage::Format_RGB888);
    QPainter p(&image);
    // Cell c lands at y = c × kCellPixels, so the cells sit end to end from the top of the strip.
    for (int c = 0; c < spin::stripcells; ++c)
        p.drawImage(0, c * assets::kCellPixels, cellPicture(artOf(painted[std::size_t(c)])));
    p.end();
    return image;
}

QImage playerPicture(int n) {
    QImage image = canvas(assets::kCellPixels, assets::kCellPixels);
    QPainter p(&image);
    prepare(p);
    paintCellGround(p, QRectF(0, 0, kCell, kCell));
    switch (n) {
    case 1:
        paintSeven(p);
        break;
    case 2:
        paintCherries(p);
        break;
    case 3:
        paintBell(p);
        break;
    case 4:
        paintDiamond(p);
        break;
    case 5:
        paintGrapes(p);
        break;
    // Any number other than 1 to 5 draws the bar.
    default:
        paintBar(p);
        break;
    }
    p.end();
    return opaque(image);
}

} // namespace tarvos::assetgen
