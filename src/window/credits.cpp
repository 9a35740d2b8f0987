// The coin and banknote buttons and the credit meters.

#include "platform/checked.h"
#include "window/core/amount.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

constexpr i32 kCoin = 20;
constexpr i32 kBanknote = 5000;
constexpr i32 kBanknoteLimit = 50000; // credits held after a banknote, at most

// The lines are joined with carriage returns, character 13, to break the message box text.
QString limitText() {
    return QStringLiteral("Sorry... You've reached the limit, ") + QChar(13) +
           QStringLiteral("Please lose some more first") + QChar(13) +
           QStringLiteral("(Shouldn't take toooo long !!!)");
}

} // namespace

// Both meters show the bank: 1250 credits read "1250" on PANELBANK and "$ 12.5" on Lblcredit.
void Tarvos::refreshCreditMeters() {
    PANELBANK->setCaption(amount::plain(profile.bank));
    Lblcredit->setCaption(amount::dollars(profile.bank));
}

void Tarvos::COINSINClick() {
    pannomoney->hide();
    // Coins have no upper limit; an overflowing sum leaves the bank unchanged.
    platform::checkedAdd(profile.bank, kCoin);
    platform::checkedAdd(profile.amountinvested, kCoin);
    refreshCreditMeters();
    setFocus();
    setKeyPreview(true);
}

void Tarvos::notesClick() {
    // A bank of 45000 is accepted and reaches 50000; 45001 is refused with the message and nothing
    // changes.
    if (profile.bank > kBanknoteLimit - kBanknote) {
        services.messages.information(this, QStringLiteral("Tolvik-Slots"), limitText());
        return;
    }
    platform::checkedAdd(profile.bank, kBanknote);
    pannomoney->hide();
    platform::checkedAdd(profile.amountinvested, kBanknote);
    refreshCreditMeters();
    setKeyPreview(true);
}

} // namespace tarvos
