// Handlers of the parts of the game built later. Each moves to the folder of its part of the game
// when that part is built; until then it does nothing.
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::paylineClick(int) {}
void Tarvos::linMouseMove(int) {}
void Tarvos::Btnreturn2gameClick() {}
// The running game's stake and win stay with its player: no command acts while a game is in progress.
// A free-spin series holds off about, Paytable and Options between its games too; an open gamble holds
// off Options and PayLines.
void Tarvos::mnuaboutClick() {
    if (gameInProgress() || series.freespinmode == -1) return;
}
void Tarvos::mnuptbleClick() {
    if (gameInProgress() || series.freespinmode == -1) return;
}
void Tarvos::MnupaylinesClick() {
    if (gameInProgress() || !pandouble->isHidden()) return;
}
void Tarvos::mnuhelpClick() {}
void Tarvos::keyPress(int &) {}

} // namespace tarvos
