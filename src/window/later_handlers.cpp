// Handlers of the parts of the game built later. Each moves to the folder of its part of the game
// when that part is built; until then it does nothing.
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::paylineClick(int) {}
void Tarvos::doublebuttonClick() {}
void Tarvos::linMouseMove(int) {}
void Tarvos::Btnreturn2gameClick() {}
void Tarvos::mnuaboutClick() {
    if (gameInProgress()) return; // the running game's stake and win stay with its player
}
void Tarvos::mnuptbleClick() {
    if (gameInProgress()) return; // the running game's stake and win stay with its player
}
void Tarvos::MnupaylinesClick() {
    if (gameInProgress()) return; // the running game's stake and win stay with its player
}
void Tarvos::mnuplayerClick() {
    if (gameInProgress()) return; // the running game's stake and win stay with its player
}
void Tarvos::mnuhelpClick() {}
void Tarvos::keyPress(int &) {}

} // namespace tarvos
