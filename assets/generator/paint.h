// Drawing helpers shared by every picture: the palette, the fonts, glossy buttons and outlined lettering.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace tarvos::assetgen {

// The one palette of the game's artwork.
namespace palette {
inline const QColor gold{0xf6, 0xc4, 0x3a};
inline const QColor goldLight{0xff, 0xee, 0x9a};
inline const QColor goldDark{0x8a, 0x5a, 0x08};
inline const QColor night{0x14, 0x0a, 0x2e}; // the window's ground
inline const QColor nightDeep{0x06, 0x03, 0x12};
inline const QColor plum{0x4a, 0x17, 0x6e}; // the window's lighter ground
inline const QColor ruby{0xd0, 0x12, 0x24};
inline const QColor sapphire{0x1a, 0x4c, 0xd6};
inline const QColor emerald{0x12, 0x9a, 0x3c};
inline const QColor amber{0xff, 0x9c, 0x10};
inline const QColor violet{0x7a, 0x2c, 0xc8};
inline const QColor onyx{0x24, 0x24, 0x2c};
// The ground under the reel windows, seen when the reels are hidden: a dark olive bronze, the colour that
// stands furthest apart from every colour a pay line is drawn in (black and yellow, maroon and light
// blue alike).
inline const QColor bronze{0x58, 0x50, 0x00};
inline const QColor bronzeLight{0x6c, 0x62, 0x08};
} // namespace palette

enum class Face {
    Sans,  // DejaVu Sans Bold
    Serif, // DejaVu Serif Bold
};

// Registers the fonts from their files, so that every picture uses the same glyphs whatever the
// system's font configuration.
void loadFonts();
QFont font(Face face, double pixelSize);

// A fresh transparent canvas, and a painter on it with anti-aliasing on.
QImage canvas(int width, int height, const QColor &fill = Qt::transparent);
void prepare(QPainter &p);

// The outline of a text, centred in box (by the glyphs' own bounds, not the font's line box).
QPainterPath textPath(const QString &text, const QFont &f, const QRectF &box);
// Scales a text down until it fits into box with the given margin.
QPainterPath fittedText(const QString &text, Face face, double pixelSize, const QRectF &box);

// Lettering: soft shadow, a dark outline, a vertical gradient fill and a gloss on its upper half.
struct Lettering {
    QColor top;
    QColor bottom;
    QColor outline;
    double outlineWidth = 2.0;
    double shadow = 1.5; // offset of the drop shadow in pixels; 0 for none
    bool gloss = true;
};
void drawLettering(QPainter &p, const QPainterPath &path, const Lettering &style);

// A glossy rounded button face in base colour, filling rect.
void drawGlossyButton(QPainter &p, const QRectF &rect, const QColor &base, double radius);

// Mixes a and b: t 0 gives a, 1 gives b.
QColor mix(const QColor &a, const QColor &b, double t);

// A four-pointed twinkle of the given radius.
void drawTwinkle(QPainter &p, const QPointF &centre, double radius, const QColor &colour);

// The picture as stored: 24-bit colour without alpha.
QImage opaque(const QImage &image);

} // namespace tarvos::assetgen
