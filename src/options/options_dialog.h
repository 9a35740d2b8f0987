// The options dialog: the six player slots with the current player's statistics, the name entry,
// the wipe of the player's details, the four settings and the two screen-size buttons. It works
// directly on the main window's profile and slot; shown without blocking while the main window is
// disabled, and every way of closing it enables the main window again.
#pragma once

#include <array>

#include <QDialog>
#include <QString>

#include "options/core/statistics.h"

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tarvos {
class Tarvos;
}

namespace tarvos::options {

class FrmTarvosOptions : public QDialog {
    Q_OBJECT
public:
    // The dialog of the given main window, not yet shown; load() opens it.
    explicit FrmTarvosOptions(Tarvos &tarvos);

    // Opening: shows the dialog, saves the current slot, captions the slots and selects them and the
    // settings from the current values.
    void load();

    // Handlers. Each option handler runs when its button becomes selected, by a click or by the
    // dialog itself.
    void machineClick(int index);    // slot 1 to 6: loads it and makes it current
    void player1Enter();             // Enter in the name box: names the current slot
    void BtndeletedetailsClick();    // asks, then wipes the statistics and credits
    void btnokplayerClick();         // saves and closes
    void wincounterClick(int index); // 1 on, 2 off
    void soundsClick(int index);     // 1 on, 2 off
    void setspeedClick(int index);   // 0 to 4: speeds 1, 2, 4, 8, 10
    void AmtpayoutClick(int index);  // 0 to 2: payouts 5, 4, 3
    void cmdlargescreenClick();      // the display to 800 x 600, or a message that it is already; closes
    void cmdorigonalClick();         // brings back the desktop's display mode; closes

    // Controls. Arrays of option buttons are indexed as their captions are numbered (element 0 of
    // `machine`, `wincounter` and `sounds` unused).
    QGroupBox *Framemain = nullptr;
    QLabel *lblplayername = nullptr;
    QLineEdit *player1 = nullptr;
    QLabel *lblcurrentplayer = nullptr;
    std::array<QRadioButton *, 7> machine{};
    QLabel *lblgames = nullptr;
    QLabel *lblwager = nullptr;
    QLabel *lbltotalwon = nullptr;
    QLabel *lblwinlose = nullptr;
    QLabel *lblreturned = nullptr;
    QLabel *lblinvested = nullptr;
    QLabel *lblfreespins = nullptr;
    QPushButton *Btndeletedetails = nullptr;
    QPushButton *btnokplayer = nullptr;
    QGroupBox *Framecounter = nullptr;
    std::array<QRadioButton *, 3> wincounter{};
    QGroupBox *soundonof = nullptr;
    std::array<QRadioButton *, 3> sounds{};
    QGroupBox *Framespeed = nullptr;
    std::array<QRadioButton *, 5> setspeed{};
    QLabel *fastslow = nullptr;
    QLabel *speedlab = nullptr;
    QGroupBox *payout1 = nullptr; // `payout`(1)
    std::array<QRadioButton *, 3> Amtpayout{};
    QGroupBox *Frame1 = nullptr; // "Screen Size", with its two buttons and the note Text1
    QPushButton *cmdorigonal = nullptr;
    QPushButton *cmdlargescreen = nullptr;
    QPlainTextEdit *Text1 = nullptr;

protected:
    // The title-bar close and every other unload run the closing steps; the close is never refused.
    void closeEvent(QCloseEvent *event) override;
    // Escape closes like the title-bar button, with the closing steps.
    void reject() override;

private:
    void buildControls();
    // Unloads the dialog: the closing steps run, then it is deleted.
    void unload();
    // The closing steps.
    void queryUnload();
    // Writes the statistics labels; false when no share could be formed (the label keeps its text).
    bool showStatistics(StatisticsMoment moment);
    // Selects the buttons of the settings from the current values.
    void selectWinCounter();
    void selectSpeed();
    void selectPayout();
    void selectSound();
    // The caption of a slot button for a stored name: the name in upper case as its characters, or
    // "Vacant".
    static QString slotCaption(const QString &name);
    // The main window's credit meters and caption for the current player.
    void refreshMainWindow();
    void hideFlashers();

    Tarvos &tarvos;
    bool unloaded_ = false; // the closing steps have run
};

} // namespace tarvos::options
