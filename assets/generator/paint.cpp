/*
 * Holds the drawing helpers every picture uses. loadFonts swaps the default family names kept by
 * family() for those of the font files, so it must run after the QGuiApplication exists and before
 * any text is drawn. textPath and fittedText turn text into outlines centred in a box, and
 * drawLettering strokes and fills those outlines. drawGlossyButton, drawTwinkle and mix build the
 * other shapes, and opaque gives the stored format.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QLinearGradient>
#include <QRadialGradient>

namespace tarvos::assetgen {

namespace {

// Returns a reference to a function-local static, so registerFont can overwrite the name for the
// rest of the run; until it does, the plain family names stand.
QString &family(Face face) {
    static QString sans = QStringLiteral("DejaVu Sans");
    static QString serif = QStringLiteral("DejaVu Serif");
    return face == Face::Sans ? sans : serif;
}

void registerFont(Face face, const char *path) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (id < 0) return; // the system's font of that family stands in
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) family(face) = families.front();
}

} // namespace

void loadFonts() {
    registerFont(Face::Sans, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    registerFont(Face::Serif, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
}

QFont font(Face face, double pixelSize) {
    QFont f(family(face));
    f.setBold(true);
    // The size is rounded to whole pixels, at least 1: 0.4 becomes 1 and 17.6 becomes 18.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage canvas(int width, int height, const QColor &fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void prepare(QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainterPath textPath(const QString &text, const QFont &f, const QRectF &box) {
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF b = path.boundingRect();
    // This centres the glyphs' ink, not their baseline, so a text with a descender such as "g"
    // sits higher in the box than one without.
    path.translate(box.center() - b.center());
    return path;
}

QPainterPath fittedText(const QString &text, Face face, double pixelSize, const QRectF &box) {
    double size = pixelSize;
    QPainterPath path = textPath(text, font(face, size), box);
    // The size shrinks one pixel at a time and stops at 6 even if the text still overflows.
    // Starting from 28, a title too wide at 28 and 27 comes out at 26.
    while (size > 6 &&
           (path.boundingRect().width() > box.width() || path.boundingRect().height() > box.height())) {
        size -= 1;
        path = textPath(text, font(face, size), box);
    }
    return path;
}

void drawLettering(QPainter &p, const QPainterPath &path, const Lettering &style) {
    p.save();
    if (style.shadow > 0) {
        // This pen is one pixel wider than the outline's, so beyond its offset the shadow reaches
        // half a pixel past the outline on every side.
        p.setPen(QPen(QColor(0, 0, 0, 110), style.outlineWidth * 2 + 1, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawPath(path.translated(style.shadow, style.shadow));
    }
    // The stroke is twice outlineWidth wide and centred on the path. The fill drawn next covers
    // its inner half, leaving outlineWidth pixels of outline outside the glyphs.
    p.setPen(QPen(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QRectF b = path.boundingRect();
    QLinearGradient fill(b.topLeft(), b.bottomLeft());
    fill.setColorAt(0.0, style.top);
    fill.setColorAt(1.0, style.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    if (style.gloss) {
        p.setClipPath(path);
        QLinearGradient shine(b.topLeft(), QPointF(b.left(), b.top() + b.height() * 0.5));
        shine.setColorAt(0.0, QColor(255, 255, 255, 170));
        shine.setColorAt(1.0, QColor(255, 255, 255, 20));
        p.setBrush(shine);
        // The ellipse runs from 0.45 of the box's height above its top to 0.5 below it, so the
        // clipped gloss lights only the upper half of the lettering.
        p.drawEllipse(QRectF(b.left() - b.width() * 0.2, b.top() - b.height() * 0.45, b.width() * 1.4,
                             b.height() * 0.95));
    }
    p.restore();
}

QColor mix(const QColor &a, const QColor &b, double t) {
    // Each channel moves linearly and is then rounded. Mixing a red channel of 208 towards black
    // at 0.65 gives 208 - 135.2, which rounds to 73.
    auto c = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(c(a.red(), b.red()), c(a.green(), b.green()), c(a.blue(), b.blue()),
                  c(a.alpha(), b.alpha()));
}

void drawGlossyButton(QPainter &p, const QRectF &rect, const QColor &base, double radius) {
    p.save();
    // Each layer sits inside the last, and its corner radius shrinks by the same inset, so the
    // corners stay concentric. With radius 10, the rim uses 9 and the body 7.5.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // Rim: a dark edge with a thin gold line inside it.
    p.setPen(Qt::NoPen);
    p.setBrush(mix(base, Qt::black, 0.65));
    p.drawRoundedRect(r, radius, radius);
    const QRectF rim = r.adjusted(1, 1, -1, -1);
    QLinearGradient rimFill(rim.topLeft(), rim.bottomLeft());
    rimFill.setColorAt(0.0, palette::goldLight);
    rimFill.setColorAt(1.0, palette::goldDark);
    p.setBrush(rimFill);
    p.drawRoundedRect(rim, radius - 1, radius - 1);
    // Body: light at the top, deep at the bottom, with a bright band of reflected light below the middle.
    const QRectF body = rim.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient bodyFill(body.topLeft(), body.bottomLeft());
    bodyFill.setColorAt(0.0, mix(base, Qt::white, 0.35));
    bodyFill.setColorAt(0.48, base);
    bodyFill.setColorAt(0.52, mix(base, Qt::black, 0.25));
    bodyFill.setColorAt(0.85, mix(base, Qt::black, 0.05));
    bodyFill.setColorAt(1.0, mix(base, Qt::white, 0.15));
    p.setBrush(bodyFill);
    const double inner = std::max(1.0, radius - 2.5);
    p.drawRoundedRect(body, inner, inner);
    // The gloss: a pale lens over the upper half.
    QPainterPath clip;
    clip.addRoundedRect(body, inner, inner);
    p.setClipPath(clip);
    // The lens reaches from 0.55 of the body's height above it to 0.45 into it, and the gradient's
    // 0.5 stop lies just above the body. The visible gloss therefore fades from about alpha 140 at
    // the body's top to 25 at 0.45 of its height.
    const QRectF lens(body.left() - body.width() * 0.1, body.top() - body.height() * 0.55, body.width() * 1.2,
                      body.height() * 1.0);
    QLinearGradient shine(lens.topLeft(), QPointF(lens.left(), lens.bottom()));
    shine.setColorAt(0.5, QColor(255, 255, 255, 140));
    shine.setColorAt(1.0, QColor(255, 255, 255, 25));
    p.setBrush(shine);
    p.drawEllipse(lens);
    p.restore();
}

void drawTwinkle(QPainter &p, const QPointF &c, double r, const QColor &colour) {
    if (r <= 0.5) return;
    p.save();
    QPainterPath star;
    const double w = r * 0.22;
    star.moveTo(c.x(), c.y() - r);
    // Each quarter curves through a control point only 0.066 r from the centre, which pinches the
    // star into four thin rays. A radius of 0.5 or less is skipped.
    star.quadTo(c.x() + w * 0.3, c.y() - w * 0.3, c.x() + r, c.y());
    star.quadTo(c.x() + w * 0.3, c.y() + w * 0.3, c.x(), c.y() + r);
    star.quadTo(c.x() - w * 0.3, c.y() + w * 0.3, c.x() - r, c.y());
    star.quadTo(c.x() - w * 0.3, c.y() - w * 0.3, c.x(), c.y() - r);
    QRadialGradient glow(c, r);
    glow.setColorAt(0.0, colour);
    glow.setColorAt(1.0, QColor(colour.red(), colour.green(), colour.blue(), 60));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(star);
    p.restore();
}

QImage opaque(const QImage &image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace tarvos::assetgen
