// The painted reel symbols and their animation frames, each on a 125 x 125 reel cell.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace tarvos::assetgen {

// What a strip cell is painted with; Plain is the bare ground that a player's picture covers.
enum class Art { Plain, Nine, Jack, Queen, King, Wild, Scatter };

// The light-blue ground of one reel cell.
void paintCellGround(QPainter &p, const QRectF &cell);

// One symbol over the ground (the ground is not painted). The wild and scatter as on the strip: frame 1.
void paintSymbol(QPainter &p, const QRectF &cell, Art art);

// The wild turning about its upright axis, frames 1 to 6 over half a turn; the coin reads the same
// from both faces, so frame 6 leads back into frame 1.
void paintWild(QPainter &p, const QRectF &cell, int frame);

// The mirror ball turning, frames 1 to 12 over one facet, so frame 12 leads back into frame 1.
void paintScatter(QPainter &p, const QRectF &cell, int frame);

// A whole cell: the ground and the symbol.
QImage cellPicture(Art art);
// Picture k of ImageList1 (1-12 the turning scatter, 13 the empty cell).
QImage scatterListPicture(int k);
// Picture k of ImageList2 (1-6 the turning wild; 7-22 the multiplier labels x2, x3, x5, x10 on white,
// four sparkling frames each).
QImage wildListPicture(int k);

} // namespace tarvos::assetgen
