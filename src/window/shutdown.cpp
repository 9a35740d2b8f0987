// The end of the program: by the close box, the session, a termination request or "&exit".
#include <cstdlib>

#include "window/tarvos.h"

namespace tarvos {

void Tarvos::runExitSteps() {
    playsound(126);
    // Credits still owed to the player go to bank first, so closing never loses them.
    creditOwedToPlayer();
    saveprofile();
    services.settings.flush();
    restoredisplaymode();
    tmrlineflash.stop();
    Timerscatters.stop();
    Timer4.stop();
    timerwild.stop();
    tmrautospin.stop();
    Timerwincounter.stop();
    // tmrcounttimes and Timerrespin keep running: a due tick runs in this pass, as queued input does.
    services.clock.doEvents();
}

void Tarvos::queryUnload() {
    runExitSteps();
    hide();
    services.settings.flush();
    services.lifetime.endProgram();
    std::abort(); // endProgram does not return; this only tells the compiler so
}

void Tarvos::saveForSessionEnd() {
    // The owed credits are booked on a copy of the state: should the logout be cancelled, the game
    // goes on and credits them itself, and the exit that follows a real end books them only once.
    const Profile keptProfile = profile;
    const LastGame keptGame = game;
    const Series keptSeries = series;
    const Gamble keptGamble = gamble;
    const bool keptWinpending = winpending;
    creditOwedToPlayer();
    saveprofile();
    services.settings.flush();
    profile = keptProfile;
    game = keptGame;
    series = keptSeries;
    gamble = keptGamble;
    winpending = keptWinpending;
}

void Tarvos::mnuexitClick() {
    runExitSteps();
    // Unloading the window raises the close handler, which takes every step again and ends the
    // program there; what is stored is the same as after the close box.
    queryUnload();
}

} // namespace tarvos
