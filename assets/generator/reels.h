// The five reel strips, drawn from the spin engine's tables, and the player's default pictures.
#pragma once

#include <QImage>

#include "spin/core/tables.h"
#include "symbols.h"

namespace tarvos::assetgen {

// The art of a painted strip symbol: the player's pictures and plain cells are bare ground.
Art artOf(spin::Symbol s);

// A strip picture, 125 x 3625: cell c (0 to 28) painted with painted[c].
QImage stripPicture(const spin::Strip &painted);

// Default picture n (1 to 6) for "tarvo<n>.jpg": six different motifs on the reel ground.
QImage playerPicture(int n);

} // namespace tarvos::assetgen
