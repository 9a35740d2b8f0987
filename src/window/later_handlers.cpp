// Handlers of the parts of the game built later. Each moves to the folder of its part of the game
// when that part is built; until then it does nothing.
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::playClick(int) {}
void Tarvos::paylineClick(int) {}
void Tarvos::autoplayonClick() {}
void Tarvos::autoplayoffClick() {}
void Tarvos::takewinClick() {}
void Tarvos::doublebuttonClick() {}
void Tarvos::linMouseMove(int) {}
void Tarvos::Btnreturn2gameClick() {}
void Tarvos::mnuaboutClick() {}
void Tarvos::mnuptbleClick() {}
void Tarvos::MnupaylinesClick() {}
void Tarvos::mnuplayerClick() {}
void Tarvos::mnuhelpClick() {}
void Tarvos::keyPress(int &) {}
void Tarvos::tmrlineflashTimer() {}
void Tarvos::Timer4Timer() {}
void Tarvos::TimerscattersTimer() {}
void Tarvos::timerwildTimer() {}
void Tarvos::TimerwincounterTimer() {}
void Tarvos::tmrcounttimesTimer() {}
void Tarvos::tmrautospinTimer() {}
void Tarvos::TimerrespinTimer() {}

// What the player is owed but not yet in bank when the program closes: the win display adds a
// standing win not yet credited, the gamble the amount at risk on an open panel, and the free-spin
// series its uncollected total.
void Tarvos::creditOwedToPlayer() {}

} // namespace tarvos
