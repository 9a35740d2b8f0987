// The end of the program: by the close box, the session, a termination request or "&exit", and the
// ends from outside: the window destroyed by another program, the display gone.
#include <cstdlib>

#include "platform/checked.h"
#include "window/tarvos.h"

namespace tarvos {

// Everything the player is owed but not yet in bank: the standing win of a game that has reached
// neither bank nor the series total, the uncollected series total, and the stake of an open gamble,
// booked as collecting books it. Each is cleared once credited, since the exit may run its steps
// twice.
void Tarvos::creditOwedToPlayer() {
    if (winpending) {
        platform::checkedAdd(profile.bank, game.thiswin);
        winpending = false;
    }
    platform::checkedAdd(profile.bank, series.freespinwin);
    series.freespinwin = 0;
    if (gamble.stakeheld) bookcollect();
}

void Tarvos::storeWithOwedCredits(platform::Flush when) {
    creditOwedToPlayer();
    saveprofile();
    services.settings.flush(when);
}

void Tarvos::saveOnExit() {
    storeWithOwedCredits(platform::Flush::Close);
    exitsaved = true;
}

void Tarvos::endAfterLastSave() {
    // The exit status tells a caller whether the profile reached the disk; why it did not is on stderr.
    const bool saved = services.settings.flush(platform::Flush::Close);
    // The exit sound is heard to its end on the hidden window (at most its own length), not cut off
    // with a click when the process ends; with sound off nothing is waited for.
    if (profile.soundonoff == -1) services.sound.playOut();
    services.lifetime.endProgram(saved ? 0 : 1);
    std::abort(); // endProgram does not return; this only tells the compiler so
}

void Tarvos::runExitSteps() {
    playsound(126);
    // Credits still owed to the player go to bank first, so closing never loses them.
    saveOnExit();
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
    endAfterLastSave();
}

void Tarvos::endWithoutDisplay() {
    // Reported from inside the toolkit, wherever it met the lost connection (an exit's own pass of
    // events or its display-mode request among them). The display mode has no display left to go
    // back to, and a pass of events would only meet the lost connection again.
    if (!exitsaved) {
        playsound(126);
        saveOnExit();
    }
    endAfterLastSave();
}

void Tarvos::saveForSessionEnd() {
    // The owed credits are booked on a copy of the state: should the logout be cancelled, the game
    // goes on and credits them itself, and the exit that follows a real end books them only once.
    const Profile keptProfile = profile;
    const LastGame keptGame = game;
    const Series keptSeries = series;
    const Gamble keptGamble = gamble;
    const bool keptWinpending = winpending;
    storeWithOwedCredits(platform::Flush::SavePoint);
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
