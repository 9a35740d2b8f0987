// The game window: it owns the game's state and every control, and its handlers (defined in the
// folder of their part of the game: spin, windisplay, paylines, gamble, options) read and write both
// directly.
#pragma once

#include <array>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "gamble/core/rules.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/pictures/player_pictures.h"
#include "platform/services.h"
#include "spin/core/engine.h"
#include "state/core/state.h"
#include "windisplay/core/linepath.h"
#include "window/profile_store.h"
#include "window/sounds.h"

class QAction;
class QCloseEvent;
class QFrame;

namespace tarvos {

namespace options {
class FrmTarvosOptions;
}

class Tarvos : public QMainWindow {
    Q_OBJECT
public:
    explicit Tarvos(platform::Services &services, QWidget *parent = nullptr);
    ~Tarvos() override;

    // Start-up. False when the desktop is not at 96 dots per inch: the message has been shown and
    // the program is to end without showing the window or storing anything.
    bool load();
    // Stores the desktop's horizontal dots per inch in screendpi (0 when it cannot be measured);
    // true when it is 96.
    bool IsScreenFontSmall();

    // Profile store.
    void saveprofile();
    void loadprofile(int slot);

    // Sounds. playsound starts sound<number> (101 to 127) when sound is on (soundonoff -1); it cuts
    // off whatever plays. Only the two series backgrounds, 124 and 127, loop.
    void playsound(int number, bool loop = false);
    // The answer to a bet that the credits do not cover: sound117, whatever the sound setting.
    void playNoCreditSound();

    // Display mode.
    void setdisplaymode(float width, float height);
    void restoredisplaymode();

    // Credit buttons and meters.
    void COINSINClick();        // the coin button COINSIN: 20 credits into bank
    void notesClick();          // the banknote button: 5000 credits, refused with a message above 45000
    void refreshCreditMeters(); // PANELBANK and Lblcredit show bank

    // Shutdown. queryUnload runs the exit steps and ends the program; it never returns.
    [[noreturn]] void queryUnload();
    [[noreturn]] void mnuexitClick(); // the menu command "&exit": the exit steps, and again as the close
    // The display is gone: the exit steps that need no display (owed credits, save), then the end.
    // No pass of events runs. After an exit that has already saved, it only ends the program.
    [[noreturn]] void endWithoutDisplay();
    // Credits the player everything owed that is not yet in bank, before the profile is saved. It
    // changes values only (profile, last game, series, gamble, winpending), never a control.
    void creditOwedToPlayer();
    // The session is about to end but may still be cancelled: stores the profile as the exit would,
    // owed credits included, and leaves the running game exactly as it was.
    void saveForSessionEnd();

    // The window's key preview (KeyPreview): while on, keyPress sees each typed character first.
    void setKeyPreview(bool on) { keypreview.setEnabled(on); }
    bool KeyPreview() const { return keypreview.isEnabled(); }

    // Handlers of the other parts of the game, each defined in the folder of its part.
    void playClick(int index);    // bet button play(1 to 6): 1, 2, 3, 5, 10 or 20 a line, and a game
    void paylineClick(int index); // line-count button payline(1 to 5): 1, 5, 10, 15 or 25 lines
    void autoplayonClick();       // automatic play on, and its first game
    void autoplayoffClick();      // automatic play off
    void takewinClick();          // Take Win: a finished free-spin series collected into bank
    void doublebuttonClick();     // opens the gamble panel on the win or the series total just collected
    void linMouseMove(int index); // the pointer over line marker lin(index): the pay-line view draws it
    void Btnreturn2gameClick();   // the pay-line view's button back to the game
    void mnuaboutClick();         // the menu command "&about": the about box
    void mnuptbleClick();         // the menu command "&Paytable": the pay-table dialog
    void MnupaylinesClick();      // the menu command "PayLines": the pay-line view
    void mnuplayerClick();        // the menu command "Options": the options dialog
    void mnuhelpClick();          // the menu command "&Help": how to put one's own pictures on the reels
    // The typed character, which the handler may replace (0 swallows it).
    void keyPress(int &key);
    // The ticks of the timers of the same names below.
    void tmrlineflashTimer();    // windisplay/lineflash.cpp
    void Timer4Timer();          // windisplay/animations.cpp
    void TimerscattersTimer();   // windisplay/animations.cpp
    void timerwildTimer();       // windisplay/animations.cpp
    void TimerwincounterTimer(); // windisplay/wincounter.cpp
    void tmrcounttimesTimer();   // spin/play.cpp
    void tmrautospinTimer();     // spin/play.cpp
    void TimerrespinTimer();     // spin/series.cpp

    // --- spin engine -------------------------------------------------------------------------------
    // True from the lock of a game until its bet-button click has returned (draw, animation, award
    // wait, close): a bet-button press is dropped then, and the commands that switch or save the
    // player profile do nothing.
    bool gameInProgress() const { return gamerunning; }
    // Presses the button of the current bet (`betvalues`); nothing for a bet without a button.
    void pressCurrentBet();
    // The draw of a game with its re-draws, then checkwins for the result that stands.
    void spinreel1();
    // The stages of a game after its result stands: meters, animation, jingle, close.
    void checkwins();
    // The reel-stop animation to `reeltarget` at `reelspeed`, with the stop and landing sounds.
    void animatereels();
    // The top edge of reel strip n in twips; the strip widget follows it.
    void setreeltop(int n, i32 twips);
    // The window's share of the start of every draw: controls, timers and the passes of events.
    void startofdraw();
    // The close of a game: the award, the close of a free game, or the credit of a paid game.
    void closegame();
    // The award of a free-spin series, with its wait.
    void awardfreespins();
    // The close of a free game (the awarding game included).
    void closefreegame(bool awarded);
    // The end of a free-spin series.
    void endofseries();
    // A press refused for want of credit.
    void refusepress();
    // Automatic play off, without the move of the focus.
    void endautoplay();

    spin::LineSums sums;             // the ten line-sum arrays of the last draw
    std::array<i32, 6> reeltarget{}; // `reeltarget1` .. `reeltarget5`: -1875 x the stop
    std::array<i32, 6> reeltop{};    // each strip's top edge in twips, as last set
    i16 autoplaynotice = 0;          // -1 once autoplay was switched on in this run
    bool gamerunning = false;        // a game is in progress (see gameInProgress)
    bool winpending = false;         // the standing win is not yet in `bank` or the series total
    int drawsthisgame = 0;           // draws evaluated for the last game, discarded ones included
    // --- end of spin engine -------------------------------------------------------------------------

    platform::Services &services; // every platform service the game uses

    // Program-wide values.
    Profile profile;    // the current player's stored values
    QString playerslot; // "1" to "6"
    i16 lineindex = 0;  // marker loops; blink phase of tmrlineflash between ticks
    i32 screendpi = 0;  // horizontal dots per inch measured at start
    // The slot's stored text as this run last read or wrote it: a save writes what changed since.
    profilestore::Taken storedprofile;

    // Values of the window.
    Stake stake;
    LastGame game;
    Series series;
    WinCount wincount;
    Gamble gamble;
    Autoplay autoplay;
    Frames frames;

    // --- win display -------------------------------------------------------------------------------
    i16 flashtick = 0; // tick of the current line's showing in the flash, 1 to 5; kept between runs
    i16 flashline = 0; // the line whose segments and markers the flash set last, 0 for none
    // Puts the line the flash left on show at rest: its six segments hidden, its markers shown.
    void clearLineFlash();
    // Draws a pay line on Lineflash(1) to Lineflash(count) in colour, shown or hidden, and hides the
    // segments beyond it; the winning-line flash and the pay-line view draw with it.
    void drawLinePath(const windisplay::LinePath &path, windisplay::BgrColour colour, bool visible);
    // --- end of win display ------------------------------------------------------------------------

    // --- menus -------------------------------------------------------------------------------------
    QPointer<QWidget> abouttarvos; // the about box (AboutTarvos) while it is loaded
    QPointer<QWidget> tarvospays;  // the pay-table dialog (TarvosPays) while it is loaded
    // --- end of menus ------------------------------------------------------------------------------

    // --- options dialog ----------------------------------------------------------------------------
    QPointer<options::FrmTarvosOptions> frmtarvosoptions; // the open options dialog, null while closed
    // True while the player's credits are in play: a game (its draw, animation, award wait or close), a
    // free-spin series until it is collected, or an open gamble. The profile is neither switched nor
    // opened for switching then, so what is pending stays with the player who staked it.
    bool profileInPlay() const;
    // --- end of options dialog ---------------------------------------------------------------------

    // --- gamble ------------------------------------------------------------------------------------
    // The panel's buttons: a card drawn on red, on black or on suit 1 to 4, and cancelbet, which collects.
    void betredClick();
    void betblackClick();
    void suitbetClick(int index);
    void cancelbetClick();
    // One card drawn on the open panel for the bet, with its win or loss.
    void drawcard(const gamble::Bet &bet);
    // Creates the contents of pandouble (called once by buildControls).
    void buildGamblePanel();
    // The end of a gamble, collected or lost: the line, bet and coin buttons and the keys are given back.
    void releaseGambleLocks();
    // Collecting's booking: atrisk back to bank, what the gamble added to the win to total; the stake
    // is no longer held. The exit books an open gamble with it too.
    void bookcollect();
    i16 gamblecount = 0;  // draws of the run: 1 to 10, then 6 to 10 again; never saved
    bool drawing = false; // a draw is running; the panel's buttons are not taken again meanwhile
    platform::PictureBox *pandoubleground = nullptr; // the panel's background picture
    platform::Label *risklab = nullptr;
    platform::Label *lblsuit = nullptr;
    platform::Label *lblblackred = nullptr;
    platform::Label *Lblpasthistory = nullptr;
    std::array<platform::PictureButton *, 5> suitbet{}; // suit bets 1 to 4
    QFrame *piccardholderframe = nullptr;               // the single border of the card place
    platform::ImageBox *piccardholder = nullptr;
    platform::PictureButton *betred = nullptr;
    platform::PictureButton *betblack = nullptr;
    platform::PictureButton *cancelbet = nullptr;          // Collect
    std::array<platform::PictureButton *, 6> historypic{}; // the strip, buttons 1 to 5
    platform::ImageBox *gamblewin = nullptr;
    platform::ImageBox *gamblelose = nullptr;
    // --- end of gamble -----------------------------------------------------------------------------

    // Controls. Arrays are indexed from 1 (element 0 unused).
    platform::Surface *surface = nullptr; // the client area: background picture and line shapes
    platform::Label *PANELBANK = nullptr; // the credit meter: bank in credits
    platform::Label *Lblcredit = nullptr; // bank in dollars
    platform::Label *LABWIN = nullptr;    // the win meter: "Good Luck", "No Win", a win or a series total
    platform::Label *lblwin = nullptr;    // the win meter's amount in dollars, rolled up by the counter
    platform::PictureBox *LABLASTBET = nullptr; // the caption "Last Bet" over lbllast, in paid play
    platform::PictureBox *LABTHISWIN = nullptr; // the caption "Current Win" over Lblcurrentwin, in a series
    platform::Label *lbllast = nullptr;         // the stake of the last paid game
    platform::Label *Lblcurrentwin = nullptr;   // in a series, the win of the free game just played
    platform::Label *spinsleft = nullptr;       // in a series, the free games won, remaining or completed
    std::array<platform::PictureBox *, 6> Picture{}; // reel windows
    platform::PictureBox *reel1 = nullptr;           // reel strips inside the reel windows
    platform::PictureBox *reel2 = nullptr;
    platform::PictureBox *reel3 = nullptr;
    platform::PictureBox *reel4 = nullptr;
    platform::PictureBox *reel5 = nullptr;
    std::array<platform::PictureBox *, 10> fam1{}; // picture cells on the strips
    std::array<platform::PictureBox *, 10> fam2{};
    std::array<platform::PictureBox *, 15> fam3{};
    std::array<platform::PictureBox *, 14> fam4{};
    std::array<platform::PictureBox *, 14> fam5{};
    std::array<platform::OverlayBox *, 16> flasher{}; // highlight boxes by cellid
    std::array<platform::SurfaceImage *, 27> lin{};   // line markers
    std::array<platform::LineShape *, 7> Lineflash{}; // segments of the line on show
    // The line-count buttons payline(1 to 5) and the bet buttons play(1 to 6).
    std::array<platform::PictureButton *, 6> payline{};
    std::array<platform::PictureButton *, 7> play{};
    platform::PictureButton *autoplayon = nullptr;
    platform::PictureButton *autoplayoff = nullptr;
    platform::PictureButton *COINSIN = nullptr;        // the coin button
    platform::PictureButton *notes = nullptr;          // the banknote button
    platform::PictureButton *doublebutton = nullptr;   // the gamble offer
    platform::PictureButton *takewin = nullptr;        // Take Win, at the end of a series played by hand
    platform::PictureButton *Btnreturn2game = nullptr; // the pay-line view's way back, across the window
    platform::Panel *pannomoney = nullptr;             // "Not enough credit !"
    platform::Panel *pandouble = nullptr;              // the gamble panel

    platform::PictureList linepics;       // markers: 1-25 lit, 26-50 grey
    platform::PictureList ImageList1;     // turning scatter 1-11, empty cell 13
    platform::PictureList ImageList2;     // turning wild 1-6, multiplier overlays 7-22
    platform::PictureList imagelistcards; // aces 1-4, joker 5, suit symbols 6-9
    platform::PictureList imagefreespins; // free-spin pictures

    // The timers, at the intervals of window/core/intervals.h; each tick runs the handler of its name.
    // 100 ms, and a hold of 150 ms each tick: the winning-line flash, each won line for five ticks. Started
    // as a game's reels stop and by the pay-line view's return; stopped by a bet press, a draw, the gamble
    // panel, the pay-line view and the exit, and by itself when no played line won.
    platform::Timer tmrlineflash;
    // 100 ms: the turning wild in the boxes over the wilds of reels 2 to 4, shown with two scatters or
    // wilds or more in view (else the line flash shows a winning one). Started as a game's reels stop;
    // stopped by a bet press, a draw, the gamble panel and the exit. In a series timerwild turns the wilds.
    platform::Timer Timer4;
    // 100 ms: the turning scatter in the boxes over the scatters in view. Started as a game's reels stop
    // with two scatters or wilds or more in view; stopped by a bet press, a draw, the gamble panel, the exit.
    platform::Timer Timerscatters;
    // 100 ms: in a free game won with a wild multiplier, the turning wilds of reels 2 to 4 with the
    // multiplier's label. Started by the free-spin award and as every free game's reels stop; stopped by
    // a draw, the series' collection and the exit.
    platform::Timer timerwild;
    // 50 ms: the win counter. A paid game's win rolls up in lblwin (at once with the counter off), then
    // the meters show it and it stops; in a series it shows the total, stops and starts Timerrespin.
    // Started at the close of a won paid game and of a free game; stopped also by a paid game's bet press,
    // the gamble panel and the exit.
    platform::Timer Timerwincounter;
    // 100 ms: counts autoplay.counttimes up to 32767, the clock of the pauses before the next automatic
    // or free game. Started at a game's close under autoplay and at every free game's close; stopped by a
    // paid game's draw and by tmrautospin and Timerrespin as they start the next game. The exit leaves it.
    platform::Timer tmrcounttimes;
    // 600 ms: the next automatic game, pressed once counttimes has passed autodelay. Started by autoplay's
    // switch-on, and at a game's or a series' close and the pay-line view's return under autoplay; stopped
    // as the reels stop, at a paid game's draw, by autoplay's end, the free-spin award, a series collected
    // by hand, the pay-line view and the exit.
    platform::Timer tmrautospin;
    // 200 ms: the next free game, pressed once counttimes has passed 50 (5 s). Started by the win counter
    // in a series, stopped at the next draw's start; a tick outside a series does nothing. The exit
    // leaves it running.
    platform::Timer Timerrespin;

    // The menu commands "&about", "&Paytable", "PayLines", "Options", "&Help" and "&exit".
    QAction *mnuabout = nullptr;
    QAction *mnuptble = nullptr;
    QAction *Mnupaylines = nullptr;
    QAction *mnuplayer = nullptr;
    QAction *mnuhelp = nullptr;
    QAction *mnuexit = nullptr;

    SoundTable sounds; // sound101 to sound127

    // The reel strip of reel n (1 to 5).
    platform::PictureBox *reel(int n) const;
    // Element k of the picture cells of reel n; null outside the array.
    platform::PictureBox *fam(int n, int k) const;
    // Whether the decode of the player's pictures that take long has begun (after the first paint).
    bool playerPictureDecodeBegun() const { return pictureDecoder.hasBegun(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void loadPictureLists();
    // At start-up: creates, fills and places the 58 picture cells.
    void layPlayerPictures();
    // The exit: sound, save, display mode, timers, one pass of events.
    void runExitSteps();
    // storeWithOwedCredits for an end of the program, marked as done so no later end saves again.
    void saveOnExit();
    // The owed credits booked, the profile saved and flushed.
    void storeWithOwedCredits(platform::Flush when);
    // The close's last save, then the end: status 1 when the profile could not be stored.
    [[noreturn]] void endAfterLastSave();

    bool exitsaved = false; // an exit has booked the owed credits and saved the profile

    platform::KeyPreview keypreview;
    platform::PlayerPictureDecoder
        pictureDecoder; // the player's pictures that take long, decoded beside the game
};

} // namespace tarvos
