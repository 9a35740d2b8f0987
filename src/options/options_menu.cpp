// The Options command: opens the options dialog over the disabled main window.
#include <QPointer>

#include "options/frmtarvosoptions.h"
#include "window/tarvos.h"

namespace tarvos {

void Tarvos::mnuplayerClick() {
    // The running game's stake and win stay with its player, and an open gamble keeps its amount at
    // risk with the player who staked it: the profile is not switched or saved then.
    if (gameInProgress() || series.freespinmode == -1 || !pandouble->isHidden()) return;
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
