// The game window with the options dialog opened through the Options command, on fake services.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

#include "options/options_dialog.h"
#include "support/game_fixture.h"
#include "window/profile_store.h"

namespace tarvos::options::testing {

class OptionsDialog : public support::GameFixture {
protected:
    // Opens the dialog by the Options command; null when the command refused.
    FrmTarvosOptions *open() {
        w().mnuplayerClick();
        return w().frmtarvosoptions.data();
    }
    // Runs the deferred deletion of a closed dialog.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // True once the dialog has closed and gone.
    bool closed() {
        settle();
        return w().frmtarvosoptions.isNull();
    }
    // Puts a profile into the store for slot n, as an earlier run would have left it.
    void seedSlot(int n, const Profile &profile) {
        for (const auto &[key, text] : profilestore::toStoredText(profile))
            fakes.settings.seed(QStringLiteral("tarvos"), profilestore::section(QString::number(n)), key,
                                text);
    }
    QString stored(int n, const char *key) {
        return fakes.settings.value(QStringLiteral("tarvos"), profilestore::section(QString::number(n)),
                                    QString::fromLatin1(key));
    }
    static Profile player(const char *name, i32 bank, i32 games) {
        Profile p;
        p.currentplayer = QString::fromUtf8(name);
        p.bank = bank;
        p.games = games;
        p.machinepay = 5;
        p.reelspeed = 2;
        p.soundonoff = 0;
        return p;
    }
};

} // namespace tarvos::options::testing
