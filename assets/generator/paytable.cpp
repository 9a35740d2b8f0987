/*
 * Draws the pay-table dialog's picture from a PayTables value. Over a night gradient with a gold
 * border come a title, one line of rules and two side-by-side tables of five symbols each, giving
 * line pays for five down to two of a kind. Two bands below hold the scatter pays and the free
 * games. Every text goes through fittedText, so a long label or large number shrinks into its box,
 * and the finished picture is returned opaque.
 */
#include "paytable.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>

#include "assets/catalog.h"
#include "paint.h"
#include "reels.h"
#include "symbols.h"

namespace tarvos::assetgen {

namespace {

using spin::Symbol;

// Symbols from the richest pay down.
constexpr std::array<Symbol, spin::payingsymbols> kShownOrder{
    Symbol::pic1, Symbol::pic4, Symbol::pic6, Symbol::king,  Symbol::pic3,
    Symbol::pic5, Symbol::pic2, Symbol::nine, Symbol::queen, Symbol::jack};
// Layout in pixels: rows start at 78 and are 57 apart, so five rows end at 363. The two tables at
// x 8 and 304, each 288 wide, leave 8-pixel gaps at both edges and between them in the 600-pixel
// width.
constexpr double kIcon = 50;
constexpr double kRowTop = 78;
constexpr double kRowHeight = 57;
constexpr std::array<double, 2> kTableLeft{8, 304};
constexpr double kTableWidth = 288;
// These are offsets from a row's left edge; the last column's 50-pixel cells end at 286, inside
// the 288-pixel row.
constexpr std::array<double, 4> kColumn{74, 128, 182, 236}; // five, four, three, two of a kind

void tile(QPainter &p, const QRectF &r) {
    p.save();
    p.setPen(QPen(QColor(0xb8, 0x86, 0x10, 200), 1.0));
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, QColor(0x2e, 0x14, 0x54, 235));
    fill.setColorAt(1.0, QColor(0x14, 0x08, 0x2a, 235));
    p.setBrush(fill);
    // The rectangle is inset by half a pixel so that the 1-pixel border falls on whole pixels
    // rather than spreading across two.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
}

void text(QPainter &p, const QString &s, double size, const QRectF &box, const QColor &colour) {
    const QPainterPath path = fittedText(s, Face::Sans, size, box);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// The symbol as on the reels, shrunk to an icon; a player's picture as a labelled frame.
void icon(QPainter &p, Symbol s, const QRectF &box) {
    p.save();
    // Symbols for which spin::picture is true get a pale placeholder frame showing "picture" and
    // their number. The rest get their reel cell art scaled into the box, with a gold frame drawn
    // over it.
    if (spin::picture(s)) {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0.0, QColor(0xee, 0xf8, 0xff));
        g.setColorAt(1.0, QColor(0xa8, 0xd2, 0xf2));
        p.setPen(QPen(palette::gold, 2.0));
        p.setBrush(g);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1a, 0x2a, 0x5a));
        p.drawPath(fittedText(QStringLiteral("picture"), Face::Sans, 11,
                              QRectF(box.left() + 3, box.top() + 8, box.width() - 6, 14)));
        p.drawPath(fittedText(QString::number(spin::picturenumber(s)), Face::Sans, 20,
                              QRectF(box.left() + 3, box.top() + 24, box.width() - 6, 20)));
    } else {
        const QImage cell = cellPicture(artOf(s));
        p.setPen(QPen(palette::gold, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawImage(box, cell);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }
    p.restore();
}

} // namespace

QImage paytablePicture(const PayTables &tables) {
    const int w = 600, h = 453;
    QImage image = canvas(w, h, palette::night);
    QPainter p(&image);
    prepare(p);
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0.0, palette::nightDeep);
    ground.setColorAt(0.5, QColor(0x2a, 0x10, 0x4a));
    ground.setColorAt(1.0, palette::nightDeep);
    p.fillRect(QRectF(0, 0, w, h), ground);
    p.setPen(QPen(palette::gold, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 8, 8);

    // The title at the left; the dialog's close button stands at the top right.
    drawLettering(p, fittedText(QStringLiteral("TARVOS PAYTABLE"), Face::Serif, 28, QRectF(14, 8, 300, 32)),
                  {palette::goldLight, QColor(0xd8, 0x8a, 0x00), QColor(0x3a, 0x12, 0x00), 1.6, 1.5, true});
    text(p,
         QStringLiteral("Line wins pay the credits shown times the bet per line, counted from the left reel"),
         12, QRectF(14, 42, 572, 14), QColor(0xe8, 0xe0, 0xff));

    for (int t = 0; t < 2; ++t) {
        const double left = kTableLeft[std::size_t(t)];
        const std::array<const char *, 4> heads{"5", "4", "3", "2"};
        for (std::size_t c = 0; c < heads.size(); ++c)
            text(p, QStringLiteral("%1 in line").arg(QLatin1String(heads[c])), 11,
                 QRectF(left + kColumn[c], 60, 50, 14), palette::gold);
        for (int r = 0; r < 5; ++r) {
            // t * 5 + r takes the first five symbols of kShownOrder for the left table and the
            // last five for the right.
            const Symbol s = kShownOrder[std::size_t(t * 5 + r)];
            const QRectF row(left, kRowTop + r * kRowHeight, kTableWidth, kRowHeight - 3);
            tile(p, row);
            icon(p, s, QRectF(row.left() + 6, row.top() + 2, kIcon, kIcon));
            // Pays are indexed by the count on the line, so pays[5] is five of a kind. Column 5 -
            // n puts five at offset 74 and two at 236.
            const auto &pays = tables.linepays[std::size_t(spin::index(s))];
            for (int n = 5; n >= 2; --n) {
                const QRectF cell(row.left() + kColumn[std::size_t(5 - n)], row.top() + 14, 50, 24);
                const int pay = pays[std::size_t(n)];
                // A pay of zero or less shows as a dimmed dash.
                text(p, pay > 0 ? QString::number(pay) : QStringLiteral("-"), 19, cell,
                     pay > 0 ? QColor(0xff, 0xf4, 0xc0) : QColor(0x90, 0x80, 0xb0));
            }
        }
    }

    // Scatters: the pays by the total stake, and the free games.
    const double band = kRowTop + 5 * kRowHeight + 4;
    const QColor value(0xff, 0xf4, 0xc0), note(0xe8, 0xe0, 0xff);
    // The bands start 4 pixels below the last row, at 367, and stop 6 above the bottom, so each is
    // 80 pixels tall.
    const QRectF scatter(kTableLeft[0], band, kTableWidth, h - band - 6);
    tile(p, scatter);
    icon(p, Symbol::scatter, QRectF(scatter.left() + 6, scatter.top() + 6, kIcon, kIcon));
    const double sx = scatter.left() + 62;
    text(p, QStringLiteral("SCATTER pays anywhere x total bet"), 12, QRectF(sx, scatter.top() + 4, 216, 14),
         palette::gold);
    for (int n = 5; n >= 2; --n) {
        const int k = 5 - n;
        // k = 5 - n lays the four scatter pays out two by two: five at the top left, four at the
        // top right, and three and two on the second row, 21 pixels lower.
        const QRectF cell(sx + (k % 2) * 110, scatter.top() + 20 + (k / 2) * 21, 104, 20);
        text(p, QStringLiteral("%1 = %2x").arg(n).arg(tables.scatterpays[std::size_t(n)]), 17, cell, value);
    }
    text(p, QStringLiteral("Wilds in view count as scatters"), 11, QRectF(sx, scatter.top() + 62, 216, 12),
         note);

    const QRectF free(kTableLeft[1], band, kTableWidth, h - band - 6);
    tile(p, free);
    icon(p, Symbol::wild, QRectF(free.left() + 6, free.top() + 6, kIcon, kIcon));
    const double fx = free.left() + 62;
    text(p, QStringLiteral("FREE GAMES for scatters in view"), 12, QRectF(fx, free.top() + 4, 216, 14),
         palette::gold);
    // Only three to five scatters are shown, in three cells 73 pixels apart.
    for (int n = 3; n <= 5; ++n) {
        const QRectF cell(fx + (n - 3) * 73, free.top() + 20, 70, 21);
        text(p, QStringLiteral("%1 = %2").arg(n).arg(tables.freespinawards[std::size_t(n)]), 17, cell, value);
    }
    text(p, QStringLiteral("WILD on reels 2-4 stands for all but scatter"), 11,
         QRectF(fx, free.top() + 45, 216, 12), note);
    text(p, QStringLiteral("Free wins with a wild pay x2, x3, x5 or x10"), 11,
         QRectF(fx, free.top() + 60, 216, 12), note);
    // Painting ends before the conversion, so the image is not converted while a painter is still
    // active on it.
    p.end();
    return opaque(image);
}

} // namespace tarvos::assetgen
