// The pay schedule of the pay-table dialog, drawn from the spin engine's pay tables.
#pragma once

#include <array>

#include <QImage>

#include "spin/core/tables.h"

namespace tarvos::assetgen {

// The tables the schedule shows; the game's own by default.
struct PayTables {
    std::array<std::array<i16, 6>, spin::payingsymbols> linepays = spin::linepays;
    std::array<i16, spin::reels + 1> scatterpays = spin::scatterpays;
    std::array<i16, spin::reels + 1> freespinawards = spin::freespinawards;
};

// The schedule, 600 x 453: per symbol the pays for five, four, three (and two nines) on a line, the
// scatter pays and the free games for three, four and five scatters.
QImage paytablePicture(const PayTables &tables = {});

} // namespace tarvos::assetgen
