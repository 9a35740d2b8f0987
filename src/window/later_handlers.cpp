// Handlers of the parts of the game built later. Each moves to the folder of its part of the game
// when that part is built; until then it does nothing.
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::paylineClick(int) {}
void Tarvos::linMouseMove(int) {}
void Tarvos::Btnreturn2gameClick() {}
// The running game's stake and win stay with its player: no command acts while a game is in progress.
// An open gamble holds off PayLines.
void Tarvos::MnupaylinesClick() {
    if (gameInProgress() || !pandouble->isHidden()) return;
}

} // namespace tarvos
