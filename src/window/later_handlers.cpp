// Handlers of the parts of the game built later. Each moves to the folder of its part of the game
// when that part is built; until then it does nothing.
#include "window/tarvos.h"

namespace tarvos {

// The running game's stake and win stay with its player: no command acts while a game is in progress.
// An open gamble holds off PayLines.

} // namespace tarvos
