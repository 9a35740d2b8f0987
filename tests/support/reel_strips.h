// The reel strips as the tests read them.
#pragma once

#include "spin/core/tables.h"

namespace tarvos::support {

// The symbol that scored position 1 to 24 of a reel counts as.
constexpr spin::Symbol scoredsymbol(int reel, int position) {
    return spin::reelstrips[reel][position];
}

} // namespace tarvos::support
