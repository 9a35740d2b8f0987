/*
 * Paints the gamble screen's pictures: the panel ground, its RED, BLACK and TAKE WIN buttons, the
 * WIN and LOSE banners, the four aces and the joker, and the suit tiles. Suits are numbered 1 to 4
 * (hearts, clubs, diamonds, spades). Each is an outline in a unit square, which drawSuit scales
 * into any box. The aces and the suit tiles both draw through drawSuit, so a suit looks the same
 * at every size. Each public function paints on its own canvas and passes the result through
 * opaque.
 */
#include "gamble.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include "assets/catalog.h"
#include "paint.h"

namespace tarvos::assetgen {

namespace {

const QColor kRedInk(0xd0, 0x10, 0x20);
const QColor kBlackInk(0x16, 0x16, 0x1e);

// Hearts (1) and diamonds (3) take red ink; every other suit number takes black.
bool isRed(int suit) {
    return suit == 1 || suit == 3;
}

// The suit's outline in a unit square.
QPainterPath suitShape(int suit) {
    QPainterPath path;
    // With winding fill, overlapping pieces of an outline fill as one shape rather than leaving
    // holes where they cross.
    path.setFillRule(Qt::WindingFill);
    switch (suit) {
    case 1: // hearts
        path.moveTo(0.5, 0.93);
        path.cubicTo(0.15, 0.68, 0.0, 0.47, 0.04, 0.3);
        path.cubicTo(0.09, 0.08, 0.42, 0.04, 0.5, 0.26);
        path.cubicTo(0.58, 0.04, 0.91, 0.08, 0.96, 0.3);
        path.cubicTo(1.0, 0.47, 0.85, 0.68, 0.5, 0.93);
        break;
    case 3: // diamonds
        path.moveTo(0.5, 0.02);
        path.quadTo(0.68, 0.3, 0.9, 0.5);
        path.quadTo(0.68, 0.7, 0.5, 0.98);
        path.quadTo(0.32, 0.7, 0.1, 0.5);
        path.quadTo(0.32, 0.3, 0.5, 0.02);
        break;
    case 4: // spades
        path.moveTo(0.5, 0.03);
        path.cubicTo(0.85, 0.3, 1.0, 0.45, 0.96, 0.6);
        path.cubicTo(0.92, 0.8, 0.6, 0.82, 0.52, 0.64);
        path.lineTo(0.64, 0.97);
        path.lineTo(0.36, 0.97);
        path.lineTo(0.48, 0.64);
        path.cubicTo(0.4, 0.82, 0.08, 0.8, 0.04, 0.6);
        path.cubicTo(0.0, 0.45, 0.15, 0.3, 0.5, 0.03);
        break;
    // The default case draws clubs for suit 2 and for any number outside 1 to 4.
    default: { // clubs: three leaves and a stem, joined into one outline
        QPainterPath top, left, right, stem;
        top.addEllipse(QPointF(0.5, 0.27), 0.21, 0.21);
        left.addEllipse(QPointF(0.26, 0.6), 0.21, 0.21);
        right.addEllipse(QPointF(0.74, 0.6), 0.21, 0.21);
        stem.moveTo(0.5, 0.45);
        stem.lineTo(0.64, 0.97);
        stem.lineTo(0.36, 0.97);
        stem.closeSubpath();
        QPainterPath middle;
        middle.addRect(QRectF(0.4, 0.4, 0.2, 0.25));
        // Uniting the pieces gives one outline, so the stroke in drawSuit follows the outer edge
        // and draws no circle edges inside the leaves. The small rectangle fills the gap where the
        // three leaves and the stem meet.
        path = top.united(left).united(right).united(stem).united(middle);
    }
    }
    return path;
}

void drawSuit(QPainter &p, int suit, const QRectF &box) {
    // Translating, then scaling, maps the unit square onto the box: (0.5, 0.93) in a 56 x 60 box
    // at (22, 46) lands at (50, 101.8).
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width(), box.height());
    const QPainterPath path = t.map(suitShape(suit));
    const QColor ink = isRed(suit) ? kRedInk : kBlackInk;
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, mix(ink, Qt::white, 0.3));
    fill.setColorAt(1.0, mix(ink, Qt::black, 0.2));
    p.save();
    // The outline is 1/40 of the box width, but at least 0.8: a 56-wide pip gets 1.4, a 15-wide
    // corner pip gets 0.8.
    p.setPen(QPen(mix(ink, Qt::black, 0.5), std::max(0.8, box.width() / 40)));
    p.setBrush(fill);
    p.drawPath(path);
    // The sheen is clipped to the suit's outline. restore removes both the clip and the pen
    // change.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.5));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    // The sheen ellipse runs from 35% above the box to 45% down it. The gradient fades to clear at
    // half height, so only the top of the shape brightens.
    p.drawEllipse(QRectF(box.left() - box.width() * 0.1, box.top() - box.height() * 0.35, box.width() * 1.0,
                         box.height() * 0.8));
    p.restore();
}

QImage banner(const QString &word, const QColor &base, const Lettering &style) {
    // The lettering box leaves 8 pixels at the sides and 3 at the top and bottom of the 150 x 30
    // banner.
    QImage image = canvas(150, 30, QColor(0xc0, 0x00, 0x00));
    QPainter p(&image);
    prepare(p);
    drawGlossyButton(p, QRectF(0, 0, 150, 30), base, 9);
    drawLettering(p, fittedText(word, Face::Sans, 21, QRectF(8, 3, 134, 24)), style);
    p.end();
    return opaque(image);
}

QImage panelButton(int w, int h, const QColor &base, const QString &text) {
    // The lettering is fitted at size 14 into the button less 4 pixels at the sides and 3 at the
    // top and bottom.
    QImage image = canvas(w, h, QColor(0xe0, 0x60, 0x10));
    QPainter p(&image);
    prepare(p);
    drawGlossyButton(p, QRectF(0, 0, w, h), base, 6);
    drawLettering(p, fittedText(text, Face::Sans, 14, QRectF(4, 3, w - 8, h - 6)),
                  {Qt::white, QColor(0xff, 0xf0, 0xc8), QColor(0x10, 0x04, 0x00), 1.4, 0.0, false});
    p.end();
    return opaque(image);
}

// A blank card with rounded corners on the panel's colour.
void cardBlank(QPainter &p) {
    const QRectF card(0.5, 0.5, assets::kCardWidth - 1, assets::kCardHeight - 1);
    // The whole card area is filled with the panel's gold first, so the pixels outside the rounded
    // corners show that colour.
    p.fillRect(QRectF(0, 0, assets::kCardWidth, assets::kCardHeight), QColor(0xf2, 0xb8, 0x20));
    QLinearGradient paper(card.topLeft(), card.bottomRight());
    paper.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1.0, QColor(0xec, 0xe8, 0xdc));
    p.setPen(QPen(QColor(0x50, 0x48, 0x40), 1.0));
    p.setBrush(paper);
    p.drawRoundedRect(card, 8, 8);
}

void paintAce(QPainter &p, int suit) {
    cardBlank(p);
    const QColor ink = isRed(suit) ? kRedInk : kBlackInk;
    p.setPen(QPen(mix(ink, Qt::white, 0.6), 1.0));
    p.setBrush(Qt::NoBrush);
    // A thin inner border, 6.5 pixels in, in a pale tint of the suit's ink.
    p.drawRoundedRect(QRectF(6.5, 6.5, assets::kCardWidth - 13, assets::kCardHeight - 13), 5, 5);
    // Corner indexes, the lower one turned upside down.
    for (int corner = 0; corner < 2; ++corner) {
        p.save();
        // Translating to the far corner and turning 180 degrees maps (x, y) to (100 - x, 153 - y),
        // so the same drawing lands upside down at the bottom right. save and restore keep the
        // turn from carrying into the next pass.
        if (corner == 1) {
            p.translate(assets::kCardWidth, assets::kCardHeight);
            p.rotate(180);
        }
        const QPainterPath a = textPath(QStringLiteral("A"), font(Face::Serif, 20), QRectF(8, 9, 18, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(a);
        drawSuit(p, suit, QRectF(9, 31, 15, 15));
        p.restore();
    }
    // The 56 x 60 pip is centred across the card (22 + 28 = 50) and nearly centred down it (46 +
    // 30 = 76 of 153).
    drawSuit(p, suit, QRectF(22, 46, 56, 60));
}

void paintJoker(QPainter &p) {
    cardBlank(p);
    const QRectF inner(6.5, 6.5, assets::kCardWidth - 13, assets::kCardHeight - 13);
    QLinearGradient back(inner.topLeft(), inner.bottomRight());
    back.setColorAt(0.0, QColor(0x3a, 0x12, 0x6e));
    back.setColorAt(1.0, QColor(0x12, 0x06, 0x30));
    p.setPen(QPen(palette::gold, 1.5));
    p.setBrush(back);
    p.drawRoundedRect(inner, 5, 5);
    // The jester's cap: three points with bells.
    const QPointF base(50, 98);
    const QColor colours[3] = {palette::ruby, palette::emerald, palette::sapphire};
    const QPointF tips[3] = {QPointF(22, 50), QPointF(50, 36), QPointF(78, 50)};
    // Each point's base is 14 pixels wide and starts 15 pixels right of the last one: 28 to 42, 43
    // to 57 and 58 to 72, all at y 88. Each curves up to its tip.
    for (int i = 0; i < 3; ++i) {
        QPainterPath point;
        point.moveTo(base.x() - 22 + i * 15, base.y() - 10);
        point.quadTo(tips[i].x() - 4, tips[i].y() + 30, tips[i].x(), tips[i].y());
        point.quadTo(tips[i].x() + 10, tips[i].y() + 28, base.x() - 8 + i * 15, base.y() - 10);
        point.closeSubpath();
        QLinearGradient g(tips[i], base);
        g.setColorAt(0.0, mix(colours[i], Qt::white, 0.35));
        g.setColorAt(1.0, mix(colours[i], Qt::black, 0.3));
        p.setPen(QPen(QColor(0x10, 0x04, 0x10), 1.2));
        p.setBrush(g);
        p.drawPath(point);
    }
    QLinearGradient band(0, base.y() - 12, 0, base.y() + 2);
    band.setColorAt(0.0, palette::goldLight);
    band.setColorAt(1.0, palette::goldDark);
    p.setBrush(band);
    // The band, from x 24 to 76 and y 86 to 98, is drawn after the points and covers their bases.
    // It keeps the dark pen set in the loop.
    p.drawRoundedRect(QRectF(base.x() - 26, base.y() - 12, 52, 12), 4, 4);
    // The bells are drawn last, over the tips, with their highlight 1.5 pixels up and to the left.
    for (const QPointF &t : tips) {
        QRadialGradient bell(t.x() - 1.5, t.y() - 1.5, 6);
        bell.setColorAt(0.0, palette::goldLight);
        bell.setColorAt(1.0, palette::goldDark);
        p.setBrush(bell);
        p.drawEllipse(t, 4.5, 4.5);
    }
    const Lettering gold{palette::goldLight, palette::gold, QColor(0x2a, 0x06, 0x30), 1.2, 0.0, false};
    drawLettering(p, fittedText(QStringLiteral("JOKER"), Face::Serif, 18, QRectF(12, 110, 76, 22)), gold);
    drawTwinkle(p, QPointF(24, 24), 7, QColor(255, 248, 210, 230));
    drawTwinkle(p, QPointF(76, 28), 5, QColor(255, 248, 210, 230));
}

} // namespace

QImage gamblePanel() {
    const int w = 254, h = 375;
    // The ground gradient fills the whole 254 x 375 canvas, so the canvas's own starting fill does
    // not show.
    QImage image = canvas(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0.0, QColor(0xc0, 0x00, 0x00));
    ground.setColorAt(0.5, QColor(0xff, 0xe0, 0x30));
    ground.setColorAt(1.0, QColor(0xc0, 0x00, 0x00));
    p.fillRect(QRectF(0, 0, w, h), ground);
    // A soft sheen across the middle and a thin gold inner frame.
    QRadialGradient sheen(w / 2.0, h / 2.0, w * 0.7);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, w, h), sheen);
    p.setPen(QPen(QColor(0xff, 0xe8, 0x90, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 8, 8);
    p.end();
    return opaque(image);
}

QImage redButton() {
    return panelButton(64, 26, palette::ruby, QStringLiteral("RED"));
}
QImage blackButton() {
    return panelButton(64, 26, palette::onyx, QStringLiteral("BLACK"));
}
QImage collectButton() {
    return panelButton(100, 26, palette::emerald, QStringLiteral("TAKE WIN"));
}

QImage winBanner() {
    return banner(QStringLiteral("WIN"), palette::emerald,
                  {palette::goldLight, palette::gold, QColor(0x06, 0x2a, 0x06), 1.8, 1.0, true});
}

QImage loseBanner() {
    return banner(QStringLiteral("LOSE"), palette::onyx,
                  {Qt::white, QColor(0xd8, 0xd8, 0xe0), QColor(0x60, 0x00, 0x00), 1.8, 1.0, false});
}

QImage cardPicture(int k) {
    QImage image = canvas(assets::kCardWidth, assets::kCardHeight);
    QPainter p(&image);
    prepare(p);
    // k from 1 to 4 draws the ace of that suit; any other k, including 5, draws the joker.
    if (k >= 1 && k <= 4)
        paintAce(p, k);
    else
        paintJoker(p);
    p.end();
    return opaque(image);
}

QImage suitPicture(int s) {
    const int n = assets::kSuitPixels;
    QImage image = canvas(n, n, QColor(0x80, 0x80, 0x80));
    QPainter p(&image);
    prepare(p);
    QLinearGradient tile(0, 0, 0, n);
    tile.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    tile.setColorAt(1.0, QColor(0xdc, 0xd8, 0xcc));
    p.setPen(QPen(QColor(0x50, 0x48, 0x40), 1.0));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.5, 0.5, n - 1, n - 1), 7, 7);
    // The pip box leaves 8 pixels at the sides and 7 at the top and bottom of the 50-pixel tile.
    drawSuit(p, s, QRectF(8, 7, n - 16, n - 14));
    p.end();
    return opaque(image);
}

} // namespace tarvos::assetgen
