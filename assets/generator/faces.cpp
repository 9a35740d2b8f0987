/*
 * Paints the main window's pictures with QPainter, one function per picture, at the sizes the
 * catalogue gives for them. The public functions share a few helpers: buttonFace for plain
 * lettered buttons, marker for the line markers, and recessedPanel and smallCaption for the meter
 * panels on the background. Every picture except the icon is passed through opaque once its
 * painter has ended. The two caption pictures are cut out of a freshly painted background, so they
 * match the ground they cover exactly. The geometry constants at the top place the reels and
 * captions on that background.
 */
#include "faces.h"

#include <array>
#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "assets/catalog.h"
#include "paint.h"
#include "symbols.h"

namespace tarvos::assetgen {

namespace {

// Places on the window in pixels (the controls' twips / 15).
constexpr std::array<int, 5> kReelLeft{67, 202, 339, 475, 610};
// Each reel window shows three 125-pixel rows (3 x 125 = 375), from y 68 to 443. The windows start
// 10 to 12 pixels apart, and the last one (610) ends at 735.
constexpr int kReelTop = 68;
constexpr int kReelHeight = 375;
// The frame spans x 58 to 740 and y 61 to 451. Its well, inset by 3, spans 61 to 737 and 64 to
// 448, so every reel outline drawn 1.5 pixels outside its window stays inside the well.
const QRectF kReelFrame(58, 61, 682, 390);
// These are the same sizes as lablastbet.png (123 x 21) and labthiswin.png (186 x 20) in the
// catalogue. Both boxes lie inside the meter panel that spans x 463 to 658.
const QRectF kLastBetCaption(474, 9, 123, 21);
const QRectF kThisWinCaption(466, 9, 186, 20);

// The default lettering for buttonFace; takeWinButton passes its own.
const Lettering kWhiteOnButton{
    QColor(0xff, 0xff, 0xff), QColor(0xff, 0xe8, 0xa8), QColor(0x20, 0x08, 0x00), 1.6, 1.0, false};

// The text is fitted into the button less 6 pixels at each side and 5 at the top and bottom. For
// an 89 x 40 bet button that leaves a box of 77 x 30.
QImage buttonFace(int w, int h, const QColor &base, const QString &text, double textSize,
                  const Lettering &style = kWhiteOnButton) {
    QImage image = canvas(w, h, palette::nightDeep);
    QPainter p(&image);
    prepare(p);
    drawGlossyButton(p, QRectF(0, 0, w, h), base, 8);
    const QPainterPath path = fittedText(text, Face::Sans, textSize, QRectF(6, 5, w - 12, h - 10));
    drawLettering(p, path, style);
    p.end();
    return opaque(image);
}

// The gold rim shows as a 2-pixel border because the well is drawn over it, inset by 2. Its corner
// radius is 2 less (7 to 5), so both curves keep the same centre. save and restore leave the
// caller's pen and brush as they were.
void recessedPanel(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0.0, palette::goldLight);
    rim.setColorAt(0.5, palette::gold);
    rim.setColorAt(1.0, palette::goldDark);
    p.setBrush(rim);
    p.drawRoundedRect(r, 7, 7);
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    QLinearGradient well(inner.topLeft(), inner.bottomLeft());
    well.setColorAt(0.0, QColor(0x02, 0x01, 0x08));
    well.setColorAt(0.3, QColor(0x10, 0x06, 0x24));
    well.setColorAt(1.0, QColor(0x1e, 0x0c, 0x3a));
    p.setBrush(well);
    p.drawRoundedRect(inner, 5, 5);
    p.restore();
}

void smallCaption(QPainter &p, const QString &text, const QRectF &box) {
    // The caption has a gold fill and no outline, unlike the lettered buttons.
    const QPainterPath path = fittedText(text, Face::Sans, 12, box);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(palette::gold);
    p.drawPath(path);
    p.restore();
}

// A line marker: a bevelled button with the line's number.
QImage marker(const QColor &base, int number, const QColor &text, bool outlined) {
    const int w = assets::kMarkerWidth, h = assets::kMarkerHeight;
    QImage image = canvas(w, h, palette::nightDeep);
    QPainter p(&image);
    prepare(p);
    // The half-pixel offset and one pixel less in each direction put the 1-pixel border on pixel
    // centres, from 0.5 to 44.5 across, so it stays sharp and inside the 45 x 25 image.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(mix(base, Qt::black, 0.7), 1.0));
    p.setBrush(mix(base, Qt::black, 0.3));
    p.drawRoundedRect(r, 5, 5);
    // Bevel: light upper-left edge, dark lower-right edge.
    QPainterPath lit;
    // The highlight runs up the left edge and along the top, with a quadratic turn at the corner.
    // Drawn before the face, it is left showing only in the 3-pixel margin round it.
    lit.moveTo(2, h - 3);
    lit.lineTo(2, 5);
    lit.quadTo(2, 2, 5, 2);
    lit.lineTo(w - 3, 2);
    p.setPen(QPen(mix(base, Qt::white, 0.6), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lit);
    const QRectF face = r.adjusted(3, 3, -3, -3);
    QLinearGradient body(face.topLeft(), face.bottomLeft());
    body.setColorAt(0.0, mix(base, Qt::white, 0.3));
    body.setColorAt(0.5, base);
    body.setColorAt(1.0, mix(base, Qt::black, 0.3));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(face, 3, 3);
    p.setBrush(QColor(255, 255, 255, 70));
    // The shine covers the top 42% of the face: with a face 18 pixels high (25 - 1 - 6), that is
    // about 7.6 pixels.
    p.drawRoundedRect(QRectF(face.left() + 1, face.top() + 1, face.width() - 2, face.height() * 0.42), 2, 2);
    const QPainterPath digits = textPath(QString::number(number), font(Face::Sans, 15), face);
    // The 3-pixel outline is stroked first and the digits are filled over it afterwards. Only the
    // outer half of the outline stays visible, so it does not thin the glyphs.
    if (outlined) {
        p.setPen(QPen(QColor(0x10, 0x08, 0x18, 230), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(digits);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(text);
    p.drawPath(digits);
    p.end();
    return opaque(image);
}

// The button colour of each line's marker: the line's own colour, deepened where white would not read on
// it, and the lines that share purple told apart by shade.
QColor markerColour(int line) {
    // Entry 0 is an empty colour, so that a line number from 1 to 25 indexes the table directly.
    // Any other line would read past the table.
    static const std::array<QColor, 26> colours{QColor(),
                                                QColor(0, 200, 220),
                                                QColor(20, 190, 20),
                                                QColor(235, 110, 110),
                                                QColor(176, 0, 176),
                                                QColor(20, 40, 235),
                                                QColor(200, 70, 0),
                                                QColor(220, 10, 10),
                                                QColor(110, 120, 240),
                                                QColor(0, 0, 170),
                                                QColor(235, 150, 70),
                                                QColor(220, 0, 220),
                                                QColor(0, 128, 128),
                                                QColor(170, 170, 0),
                                                QColor(215, 110, 215),
                                                QColor(128, 64, 64),
                                                QColor(128, 0, 0),
                                                QColor(0, 170, 170),
                                                QColor(245, 120, 0),
                                                QColor(215, 190, 0),
                                                QColor(150, 30, 190),
                                                QColor(190, 40, 150),
                                                QColor(120, 20, 160),
                                                QColor(200, 70, 200),
                                                QColor(160, 0, 120),
                                                QColor(100, 0, 130)};
    return colours[std::size_t(line)];
}

} // namespace

QImage backgroundPicture() {
    const int w = assets::kBackgroundWidth, h = assets::kBackgroundHeight;
    QImage image = canvas(w, h, palette::night);
    QPainter p(&image);
    prepare(p);
    // The ground: deep night with a plum glow behind the reels.
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0.0, palette::nightDeep);
    ground.setColorAt(0.45, palette::night);
    ground.setColorAt(1.0, palette::nightDeep);
    p.fillRect(QRectF(0, 0, w, h), ground);
    // The glow is centred at (403.5, 250.65) with a radius of 0.6 x 807 = 484.2. It fades from
    // alpha 200 to nothing.
    QRadialGradient glow(w / 2.0, h * 0.45, w * 0.6);
    glow.setColorAt(0.0, QColor(palette::plum.red(), palette::plum.green(), palette::plum.blue(), 200));
    glow.setColorAt(1.0, QColor(palette::plum.red(), palette::plum.green(), palette::plum.blue(), 0));
    p.fillRect(QRectF(0, 0, w, h), glow);
    // A faint diamond lattice.
    p.setPen(QPen(QColor(255, 220, 140, 14), 1.0));
    // Each step draws one line rising to the right and one falling at 45 degrees, each spanning h
    // in both directions. Starting at -h and running to w + h makes them cover the corners too: x
    // = -557 ends at (0, 557). The lines are 24 pixels apart.
    for (int x = -h; x < w + h; x += 24) {
        p.drawLine(QPointF(x, 0), QPointF(x + h, h));
        p.drawLine(QPointF(x, 0), QPointF(x - h, h));
    }

    // Meter panels along the top, with their captions at the top left, and the name plate. The first
    // line markers stand at 48 pixels, so the credit panel starts right of the left marker column and
    // the name plate ends above the right one: no marker sits on a panel's rim.
    recessedPanel(p, QRectF(62, 2, 236, 58));
    // The panels span x 62 to 298, 303 to 459, 463 to 658 and 663 to 803, with 4 or 5 pixels
    // between them. The left marker column ends at 58.5, and the name plate, 41 pixels high, ends
    // at y 43, above the right column's top at 45.5.
    recessedPanel(p, QRectF(303, 2, 156, 58));
    recessedPanel(p, QRectF(463, 2, 195, 58));
    recessedPanel(p, QRectF(663, 2, 140, 41));
    smallCaption(p, QStringLiteral("CREDITS"), QRectF(70, 7, 80, 15));
    smallCaption(p, QStringLiteral("WIN"), QRectF(310, 7, 40, 15));
    // The name is fitted into the name plate less about 13 pixels at each side, leaving room for
    // the two twinkles at its corners.
    const QPainterPath name = fittedText(QStringLiteral("TARVOS"), Face::Serif, 30, QRectF(676, 5, 114, 35));
    drawLettering(p, name,
                  {palette::goldLight, QColor(0xd8, 0x8a, 0x00), QColor(0x3a, 0x12, 0x00), 2.0, 2.0, true});
    drawTwinkle(p, QPointF(674, 10), 6, QColor(255, 250, 220, 230));
    drawTwinkle(p, QPointF(793, 35), 5, QColor(255, 250, 220, 230));

    // The marker columns, from the top-left corner down on the left, below the name plate on the right.
    for (double x : {4.0, 739.0}) {
        // The left column (x 4) starts at the top edge, the right one (x 739) starts below the
        // name plate. Both end at 461.5, so they are 459 and 416 pixels high, 54 wide.
        const double top = x < 100 ? 2.5 : 45.5;
        p.setPen(QPen(QColor(0xb8, 0x86, 0x10, 160), 1.0));
        p.setBrush(QColor(0x05, 0x02, 0x10, 170));
        p.drawRoundedRect(QRectF(x + 0.5, top, 54, 461.5 - top), 6, 6);
    }

    // The reel frame: a gold rim round a dark well, the reel windows' ground inside it.
    QLinearGradient rim(kReelFrame.topLeft(), kReelFrame.bottomLeft());
    rim.setColorAt(0.0, palette::goldLight);
    rim.setColorAt(0.5, palette::gold);
    rim.setColorAt(1.0, palette::goldDark);
    p.setPen(QPen(QColor(0x3a, 0x20, 0x00), 1.0));
    p.setBrush(rim);
    p.drawRoundedRect(kReelFrame, 8, 8);
    // The well is 3 pixels in from the frame, so the gold rim shows as a 3-pixel border. Its
    // radius is 8 less 2, matching the smaller rectangle.
    const QRectF well = kReelFrame.adjusted(3, 3, -3, -3);
    QLinearGradient wellFill(well.topLeft(), well.bottomLeft());
    wellFill.setColorAt(0.0, QColor(0x0c, 0x06, 0x20));
    wellFill.setColorAt(0.5, QColor(0x1c, 0x0c, 0x3c));
    wellFill.setColorAt(1.0, QColor(0x0c, 0x06, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(wellFill);
    p.drawRoundedRect(well, 6, 6);
    // The outline is drawn before the drum ground, but 1.5 pixels outside the window, so the fill
    // does not cover it.
    for (int left : kReelLeft) {
        const QRectF reel(left, kReelTop, assets::kCellPixels, kReelHeight);
        p.setPen(QPen(palette::goldDark, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(reel.adjusted(-1.5, -1.5, 1.5, 1.5));
        // Under the reel window: a bronze ground, lighter across the middle row like a turning drum.
        QLinearGradient drum(reel.topLeft(), reel.bottomLeft());
        drum.setColorAt(0.0, palette::bronze);
        drum.setColorAt(0.5, palette::bronzeLight);
        drum.setColorAt(1.0, palette::bronze);
        p.setPen(Qt::NoPen);
        p.setBrush(drum);
        p.drawRect(reel);
    }

    // The button deck.
    QLinearGradient deck(0, 456, 0, h);
    deck.setColorAt(0.0, QColor(0x22, 0x10, 0x40));
    deck.setColorAt(1.0, palette::nightDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(deck);
    // The deck runs from y 456 to the bottom edge at 557, 101 pixels, starting 5 pixels below the
    // frame's bottom at 451.
    p.drawRect(QRectF(0, 456, w, h - 456));
    QLinearGradient edge(0, 0, w, 0);
    edge.setColorAt(0.0, QColor(palette::gold.red(), palette::gold.green(), palette::gold.blue(), 0));
    edge.setColorAt(0.5, palette::gold);
    edge.setColorAt(1.0, QColor(palette::gold.red(), palette::gold.green(), palette::gold.blue(), 0));
    p.setBrush(edge);
    // A 2-pixel line that is solid gold in the middle and fades to clear at both ends, marking the
    // top of the deck.
    p.drawRect(QRectF(0, 456, w, 2));
    p.end();
    return opaque(image);
}

QImage iconPicture(int size) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    prepare(p);
    // k scales the 64-pixel design: the corner radius is 12 at 64 and 6 at 32.
    const double k = size / 64.0;
    drawGlossyButton(p, QRectF(0, 0, size, size), palette::violet, 12 * k);
    // The wild coin, scaled down from its reel cell.
    QPainter &q = p;
    q.save();
    q.translate(size / 2.0, size / 2.0);
    // The wild cell is drawn at its reel size of 125 and shrunk to 82% of the icon. At size 64 the
    // factor is 52.48 / 125, about 0.42. The two translations put the cell's centre on the icon's
    // centre.
    q.scale(size * 0.82 / assets::kCellPixels, size * 0.82 / assets::kCellPixels);
    q.translate(-assets::kCellPixels / 2.0, -assets::kCellPixels / 2.0);
    paintWild(q, QRectF(0, 0, assets::kCellPixels, assets::kCellPixels), 1);
    q.restore();
    p.end();
    return image; // the icon keeps its transparent corners
}

QImage betButton(int n) {
    // Entry 0 is unused, so n from 1 to 6 indexes directly: n = 4 gives "BET 5".
    constexpr std::array<int, 7> bets{0, 1, 2, 3, 5, 10, 20};
    return buttonFace(assets::kButtonWidth, assets::kButtonHeight, palette::ruby,
                      QStringLiteral("BET %1").arg(bets[std::size_t(n)]), 17);
}

QImage lineButton(int n) {
    // Entry 0 is unused, so n = 5 gives "Play 25". The 90 x 40 size is the payline family's size,
    // not kButtonWidth.
    constexpr std::array<int, 6> lines{0, 1, 5, 10, 15, 25};
    return buttonFace(90, 40, palette::sapphire, QStringLiteral("Play %1").arg(lines[std::size_t(n)]), 17);
}

QImage autoplayOnButton() {
    return buttonFace(assets::kButtonWidth, assets::kButtonHeight, palette::emerald,
                      QStringLiteral("Auto Play"), 15);
}

QImage autoplayOffButton() {
    return buttonFace(assets::kButtonWidth, assets::kButtonHeight, palette::amber,
                      QStringLiteral("Stop Auto"), 15);
}

QImage coinsButton() {
    const int w = 90, h = 40;
    QImage image = canvas(w, h, palette::nightDeep);
    QPainter p(&image);
    prepare(p);
    drawGlossyButton(p, QRectF(0, 0, w, h), QColor(0xff, 0xb0, 0x10), 8);
    // The ground runs from yellow at the top to orange at the bottom.
    QPainterPath body;
    // The coloured ground is inset 3.5 from the glossy button, so the button's own edge shows
    // round it.
    body.addRoundedRect(QRectF(3.5, 3.5, w - 7, h - 7), 5.5, 5.5);
    QLinearGradient ground(0, 3, 0, h - 3);
    ground.setColorAt(0.0, QColor(0xff, 0xf0, 0x40));
    ground.setColorAt(1.0, QColor(0xf0, 0x70, 0x00));
    p.fillPath(body, ground);
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    // The ellipse spans y -18 to 16 and is clipped to the body, so only a white sheen over the
    // upper half shows. Clipping is switched off again before the coin is drawn.
    p.drawEllipse(QRectF(-5, -18, w + 10, 34));
    p.setClipping(false);
    // A small coin at the left.
    QRadialGradient coin(14, 15, 14);
    // The gradient centre (14, 15) is up and to the left of the coin's centre (17, 20), so the
    // light side is at the top left.
    coin.setColorAt(0.0, palette::goldLight);
    coin.setColorAt(1.0, palette::goldDark);
    p.setPen(QPen(QColor(0x5a, 0x30, 0x00), 1.2));
    p.setBrush(coin);
    p.drawEllipse(QPointF(17, 20), 10, 10);
    // The box is the coin's bounding square (7 to 27 across, 10 to 30 down), centring the sign on
    // the coin.
    const QPainterPath cent = textPath(QStringLiteral("$"), font(Face::Serif, 13), QRectF(7, 10, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6a, 0x38, 0x00));
    p.drawPath(cent);
    const QPainterPath word = fittedText(QStringLiteral("Coins"), Face::Sans, 19, QRectF(29, 6, 56, 28));
    drawLettering(
        p, word,
        {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xf0, 0xc8), QColor(0x6a, 0x20, 0x00), 1.8, 1.0, false});
    p.end();
    return opaque(image);
}

QImage notesButton() {
    const int w = 90, h = 40;
    QImage image = canvas(w, h, palette::nightDeep);
    QPainter p(&image);
    prepare(p);
    // The banknote: pale green paper, a printed border, a seal in the middle and the value in the corners.
    const QRectF note(2.5, 4.5, w - 5, h - 9);
    QLinearGradient paper(note.topLeft(), note.bottomRight());
    paper.setColorAt(0.0, QColor(0xd8, 0xf0, 0xc8));
    paper.setColorAt(0.5, QColor(0xa8, 0xd8, 0x98));
    paper.setColorAt(1.0, QColor(0x80, 0xb8, 0x70));
    p.setPen(QPen(QColor(0x1c, 0x4a, 0x1c), 1.0));
    p.setBrush(paper);
    p.drawRect(note);
    p.setPen(QPen(QColor(0x2a, 0x6a, 0x2a), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(note.adjusted(3, 3, -3, -3));
    // Six vertical hatch lines, 2.5 pixels apart, from 8 pixels in at the left (x 10.5 to 23) and
    // mirrored at the right (x 79.5 down to 67).
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(note.left() + 8 + i * 2.5, note.top() + 6),
                   QPointF(note.left() + 8 + i * 2.5, note.bottom() - 6));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(note.right() - 8 - i * 2.5, note.top() + 6),
                   QPointF(note.right() - 8 - i * 2.5, note.bottom() - 6));
    // The gradient reaches its end colour at radius 13, but the ellipse is 20 wide, so its outer
    // ends take the plain darker green.
    QRadialGradient seal(note.center(), 13);
    seal.setColorAt(0.0, QColor(0xf0, 0xff, 0xe8));
    seal.setColorAt(1.0, QColor(0x5a, 0x98, 0x50));
    p.setPen(QPen(QColor(0x1c, 0x4a, 0x1c), 1.2));
    p.setBrush(seal);
    p.drawEllipse(note.center(), 20, 11.5);
    const QPainterPath value =
        textPath(QStringLiteral("$50"), font(Face::Serif, 14),
                 QRectF(note.center().x() - 18, note.top() + 4, 36, note.height() - 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x3a, 0x10));
    p.drawPath(value);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    p.drawLine(QPointF(note.left() + 1, note.top() + 1), QPointF(note.right() - 1, note.top() + 1));
    p.end();
    return opaque(image);
}

QImage doubleUpButton() {
    const int w = 90, h = 80;
    QImage image = canvas(w, h, palette::nightDeep);
    QPainter p(&image);
    prepare(p);
    drawGlossyButton(p, QRectF(0, 0, w, h), palette::violet, 10);
    const Lettering gold{
        palette::goldLight, QColor(0xe8, 0x9a, 0x00), QColor(0x2a, 0x06, 0x30), 2.0, 1.5, true};
    drawLettering(p, fittedText(QStringLiteral("Double"), Face::Sans, 21, QRectF(6, 10, w - 12, 28)), gold);
    drawLettering(p, fittedText(QStringLiteral("Up"), Face::Sans, 26, QRectF(6, 40, w - 12, 30)), gold);
    p.end();
    return opaque(image);
}

QImage takeWinButton() {
    return buttonFace(
        140, 40, QColor(0xd8, 0x96, 0x08), QStringLiteral("Take Win"), 22,
        {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xf2, 0xc0), QColor(0x4a, 0x1c, 0x00), 2.0, 1.5, false});
}

QImage linePicture(int k) {
    // Markers 1 to 25 take their line's colour with outlined white digits. Markers 26 to 50 are
    // grey with plain black digits showing k - 25: k = 30 shows "5".
    if (k <= 25) return marker(markerColour(k), k, QColor(0xff, 0xff, 0xff), true);
    return marker(QColor(0xa4, 0xa4, 0xaa), k - 25, QColor(0x00, 0x00, 0x00), false);
}

namespace {

QImage captionOnBackground(const QRectF &where, const QString &text) {
    // The whole background is painted again on each call and only the caption's rectangle is kept.
    // toRect keeps these whole-number boxes unchanged, so the picture is 123 x 21 or 186 x 20.
    const QImage back = backgroundPicture();
    QImage image = back.copy(where.toRect()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    const QPainterPath path =
        fittedText(text, Face::Sans, 15, QRectF(2, 1, where.width() - 4, where.height() - 2));
    drawLettering(p, path, {palette::goldLight, palette::gold, QColor(0x2a, 0x10, 0x00), 1.2, 0.0, false});
    p.end();
    return opaque(image);
}

} // namespace

QImage lastBetCaption() {
    return captionOnBackground(kLastBetCaption, QStringLiteral("Last Bet"));
}
QImage thisWinCaption() {
    return captionOnBackground(kThisWinCaption, QStringLiteral("Current Win"));
}

} // namespace tarvos::assetgen
