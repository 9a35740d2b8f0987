// The Options command: opens the options dialog over the disabled main window.
#include <QPointer>

#include "options/options_dialog.h"
#include "window/tarvos.h"

namespace tarvos {

bool Tarvos::profileInPlay() const {
    // A finished series keeps its count until it is collected; the panel stays on show through the
    // wait after a lost draw.
    return gameInProgress() || series.freespinmode == -1 || series.freespins != 0 || gamble.stakeheld ||
           !pandouble->isHidden();
}

void Tarvos::mnuplayerClick() {
    // The running game's stake and win stay with its player, and an open gamble keeps its amount at
    // risk with the player who staked it: the profile is not switched or saved then.
    if (profileInPlay()) return;
    if (frmtarvosoptions) {
        frmtarvosoptions->raise();
        return;
    }
    playsound(126);
    // A gamble offer that stands after a win is withdrawn.
    doublebutton->setEnabled(false);
    setEnabled(false);
    frmtarvosoptions = new options::FrmTarvosOptions(*this);
    frmtarvosoptions->load();
}

} // namespace tarvos
