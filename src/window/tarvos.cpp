/*
 * Builds the game's main window: fonts, menu bar, the fixed-size surface and every control on it,
 * placed from the layout's twips, then ties the eight timers and the key preview to their
 * handlers. load is the start-up step after construction: it refuses a screen that is not at 96
 * dpi, lays the player's pictures, loads the sounds and player 1's profile, sets the opening bet
 * and markers, and shows the window. Profile reads and writes go through the profile store with
 * storedprofile as the taken record, so a save overwrites only the keys this run changed. Closing
 * the window runs the exit steps and ends the program.
 */
#include "window/tarvos.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>

#include "assets/assets.h"
#include "platform/twips.h"
#include "window/core/intervals.h"
#include "window/display_mode.h"
#include "window/layout.h"
#include "window/profile_store.h"

namespace tarvos {

namespace {

using platform::Label;
using platform::Panel;
using platform::PictureBox;
using platform::PictureButton;
using platform::placeTwips;

// Places a control at its design rectangle; labels sized to their text have a 0 x 0 place and take
// their size from their text.
void place(QWidget *widget, const layout::Place &at) {
    placeTwips(widget, at.left, at.top, at.width, at.height);
}

// The fonts of the design are not on Linux; these have the same metrics (Liberation Serif) or the
// same spirit (Comic Neue).
void substituteFonts() {
    // The static initialiser makes the substitutions once per process, however many windows are
    // built.
    static const bool done = [] {
        QFont::insertSubstitution(QString::fromLatin1(layout::kSerif), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QString::fromLatin1(layout::kWindowFont), QStringLiteral("Comic Neue"));
        return true;
    }();
    (void)done;
}

// Every meter label is in the bold serif, and top alignment is always added to the horizontal one
// passed in; auto-size is switched on only after the label has been placed.
Label *makeLabel(QWidget *parent, const layout::Place &at, double pointSize, const QColor &colour,
                 Qt::Alignment alignment, bool sizedToText) {
    auto *label = new Label(parent);
    label->setFont(platform::makeFont(QString::fromLatin1(layout::kSerif), pointSize, true));
    label->setColour(colour);
    label->setAlignment(alignment | Qt::AlignTop);
    place(label, at);
    label->setAutoSize(sizedToText);
    return label;
}

const QString kLargeFontsTitle = QStringLiteral("               LARGE FONTS BEING USED !!!");

QString largeFontsText() {
    static const char *const lines[] = {
        "You are still using Large Fonts!!,This Game Will Not Run Correctly.",
        "There is no facility in this software to change them.",
        "To Change Manually :-",
        "Right Click On DeskTop",
        "Select Properties",
        "Select Settings",
        "Click Advanced Button",
        "Select SMALL Fonts (or 96 DPI)",
        "A Re-Boot Is Then Required",
        "",
        "To Change Back After Do The Reverse :-",
    };
    // Each line is followed by a carriage return (character 13), so the empty entry gives a blank
    // line and the text itself ends with one.
    QString text;
    for (const char *line : lines)
        text += QString::fromLatin1(line) + QChar(13);
    return text;
}

} // namespace

// Each timer is bound to the shared clock with its interval before the body runs; their tick
// handlers are attached only at the end, once the controls those handlers touch exist.
Tarvos::Tarvos(platform::Services &services_, QWidget *parent)
    : QMainWindow(parent), services(services_), tmrlineflash(services_.clock, intervals::tmrlineflash),
      Timer4(services_.clock, intervals::Timer4), Timerscatters(services_.clock, intervals::Timerscatters),
      timerwild(services_.clock, intervals::timerwild),
      Timerwincounter(services_.clock, intervals::Timerwincounter),
      tmrcounttimes(services_.clock, intervals::tmrcounttimes),
      tmrautospin(services_.clock, intervals::tmrautospin),
      Timerrespin(services_.clock, intervals::Timerrespin), keypreview(this) {
    substituteFonts();
    setObjectName(QStringLiteral("tarvos"));
    setWindowTitle(QStringLiteral("Slots_Tarvos"));
    // A fixed dialog frame: no resizing, no minimise or maximise box, the close box kept.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(platform::makeFont(QString::fromLatin1(layout::kWindowFont), layout::kWindowFontSize, true));

    buildMenus();
    buildControls();
    loadPictureLists();
    // With a fixed size constraint, the window takes the size its central surface asks for and
    // cannot be resized; buildControls fixes that surface to the client size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    tmrlineflash.setOnTick([this] { tmrlineflashTimer(); });
    Timer4.setOnTick([this] { Timer4Timer(); });
    Timerscatters.setOnTick([this] { TimerscattersTimer(); });
    timerwild.setOnTick([this] { timerwildTimer(); });
    Timerwincounter.setOnTick([this] { TimerwincounterTimer(); });
    tmrcounttimes.setOnTick([this] { tmrcounttimesTimer(); });
    tmrautospin.setOnTick([this] { tmrautospinTimer(); });
    Timerrespin.setOnTick([this] { TimerrespinTimer(); });
    keypreview.setOnKeyPress([this](int &key) { keyPress(key); });
}

Tarvos::~Tarvos() = default;

void Tarvos::buildMenus() {
    QMenuBar *bar = menuBar();
    // Each command is an action placed directly on the bar, not a drop-down menu; handler is a
    // member-function pointer, called on this window when the action is triggered.
    const auto command = [&](const char *caption, const char *name, auto handler) {
        QAction *action = bar->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    mnuabout = command("&about", "mnuabout", &Tarvos::mnuaboutClick);
    mnuptble = command("&Paytable", "mnuptble", &Tarvos::mnuptbleClick);
    Mnupaylines = command("PayLines", "Mnupaylines", &Tarvos::MnupaylinesClick);
    mnuplayer = command("Options", "mnuplayer", &Tarvos::mnuplayerClick);
    mnuhelp = command("&Help", "mnuhelp", &Tarvos::mnuhelpClick);
    mnuexit = command("&exit", "mnuexit", &Tarvos::mnuexitClick);
}

void Tarvos::buildControls() {
    // The surface carries the background picture and parents every control, at the client size in
    // pixels; the window's size follows from it.
    surface = new platform::Surface(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setFixedSize(layout::kClientWidthPx, layout::kClientHeightPx);
    surface->setBackground(assets::picture(QStringLiteral("background.png")));
    setCentralWidget(surface);

    // Created back to front: a control made later lies above one made earlier.
    std::array<PictureBox **, 6> strips{nullptr, &reel1, &reel2, &reel3, &reel4, &reel5};
    // For each reel, a black window three cells tall, inside it the whole 29-cell strip, and
    // inside the strip the first picture cell at the strip's top.
    for (int n = 1; n <= 5; ++n) {
        auto *window = new PictureBox(surface);
        window->setObjectName(QStringLiteral("Picture%1").arg(n));
        window->setBackgroundColour(layout::kBlack);
        placeTwips(window, layout::kReelWindowLeft[n], layout::kReelWindowTop, layout::kCell,
                   layout::kReelWindowHeight);
        Picture[n] = window;

        auto *strip = new PictureBox(window);
        strip->setObjectName(QStringLiteral("reel%1").arg(n));
        strip->setPicture(assets::picture(QStringLiteral("reel%1.png").arg(n)));
        // kStripTop shifts a strip within its window: 60 twips puts reel 1's strip 4 pixels down
        // and -15 puts reel 2's one pixel up; the strip is 54375 twips, 3625 pixels, tall.
        placeTwips(strip, 0, layout::kStripTop[n], layout::kCell, layout::kStripHeight);
        *strips[n] = strip;

        // Element 1 of the picture cells belongs to the design; load creates the others from it.
        auto *cell = new PictureBox(strip);
        cell->setObjectName(QStringLiteral("fam%1_1").arg(n));
        cell->setBackgroundColour(n == 1 ? layout::kWindowFrameColour : layout::kWindowBackgroundColour);
        placeTwips(cell, 0, 0, layout::kCell, layout::kCell);
        // fam1 to fam5 are separate arrays of different lengths (layPlayerPictures fills up to
        // element 9, 9, 14, 13 and 13), so the reel number picks the array.
        switch (n) {
        case 1:
            fam1[1] = cell;
            break;
        case 2:
            fam2[1] = cell;
            break;
        case 3:
            fam3[1] = cell;
            break;
        case 4:
            fam4[1] = cell;
            break;
        default:
            fam5[1] = cell;
            break;
        }
    }
    // The highlight boxes lie above the strip of their reel window; they blink many times a second
    // while a win stands.
    std::array<platform::OverlayLayer *, 6> highlights{};
    for (int n = 1; n <= 5; ++n) {
        // One overlay per reel window, made after that window's strip so it lies above it.
        highlights[n] = new platform::OverlayLayer(Picture[n]);
        highlights[n]->setObjectName(QStringLiteral("flashers%1").arg(n));
    }
    // The ids run down reel 1, up reel 2, down reel 3 and so on: id 4 is reel 2, row 2, a box at
    // top 2 x 1875 = 3750 twips inside Picture2.
    for (int id = 1; id <= 15; ++id) {
        const auto [reelNumber, row] = layout::kFlasher[id];
        flasher[id] = highlights[reelNumber]->addBox(
            platform::twipsRect(0, row * layout::kCell, layout::kCell, layout::kCell));
    }

    // The five meters sized to their text have 0 x 0 places; the two dollar captions, Lblcredit
    // and lblwin, keep their design width and height and are not sized to text.
    PANELBANK =
        makeLabel(surface, layout::PANELBANK, layout::kMeterFontSize, layout::kYellow, Qt::AlignLeft, true);
    Lblcredit =
        makeLabel(surface, layout::Lblcredit, layout::kDollarFontSize, layout::kWhite, Qt::AlignLeft, false);
    LABWIN =
        makeLabel(surface, layout::LABWIN, layout::kMeterFontSize, layout::kYellow, Qt::AlignHCenter, true);
    lblwin =
        makeLabel(surface, layout::lblwin, layout::kDollarFontSize, layout::kWhite, Qt::AlignLeft, false);
    lbllast =
        makeLabel(surface, layout::lbllast, layout::kMeterFontSize, layout::kYellow, Qt::AlignLeft, true);
    Lblcurrentwin = makeLabel(surface, layout::Lblcurrentwin, layout::kMeterFontSize, layout::kYellow,
                              Qt::AlignHCenter, true);
    Lblcurrentwin->setCaption(QStringLiteral(" "));
    spinsleft =
        makeLabel(surface, layout::spinsleft, layout::kSpinsLeftFontSize, layout::kRed, Qt::AlignLeft, true);
    PANELBANK->setObjectName(QStringLiteral("PANELBANK"));
    Lblcredit->setObjectName(QStringLiteral("Lblcredit"));
    LABWIN->setObjectName(QStringLiteral("LABWIN"));
    lblwin->setObjectName(QStringLiteral("lblwin"));
    lbllast->setObjectName(QStringLiteral("lbllast"));
    Lblcurrentwin->setObjectName(QStringLiteral("Lblcurrentwin"));
    spinsleft->setObjectName(QStringLiteral("spinsleft"));

    // LABLASTBET and LABTHISWIN are pictures at the same top with overlapping places; only
    // LABLASTBET is visible at start.
    LABLASTBET = new PictureBox(surface);
    LABLASTBET->setObjectName(QStringLiteral("LABLASTBET"));
    LABLASTBET->setPicture(assets::picture(QStringLiteral("lablastbet.png")));
    place(LABLASTBET, layout::LABLASTBET);
    LABTHISWIN = new PictureBox(surface);
    LABTHISWIN->setObjectName(QStringLiteral("LABTHISWIN"));
    LABTHISWIN->setPicture(assets::picture(QStringLiteral("labthiswin.png")));
    place(LABTHISWIN, layout::LABTHISWIN);
    LABTHISWIN->hide();

    for (int n = 1; n <= 6; ++n)
        Lineflash[n] = surface->addLine();
    // Each segment is drawn with a 10-pixel pen and stays hidden until a line flash shows it.
    for (int n = 1; n <= 6; ++n) {
        Lineflash[n]->setWidth(layout::kLineflashWidthPx);
        Lineflash[n]->setVisible(false);
    }

    // The markers are drawn on the surface: a blinking marker of the line flash costs no more than its
    // own rectangle.
    const auto marker = [&](int index, int left, int top) {
        platform::SurfaceImage *image = surface->addImage();
        image->setGeometry(platform::twipsRect(left, top, layout::kMarkerWidth, layout::kMarkerHeight));
        image->setOnMouseMove([this, index] { linMouseMove(index); });
        lin[index] = image;
    };
    for (int row = 0; row < 13; ++row) {
        const int top = layout::kMarkerFirstTop + row * layout::kMarkerStep;
        marker(layout::kLeftColumnMarkers[row], layout::kMarkerLeftColumn, top);
        marker(layout::kRightColumnMarkers[row], layout::kMarkerRightColumn, top);
    }
    // At design every marker is enabled but that of line 20.
    lin[20]->setEnabled(false);

    // Every image button is made the same way; for the indexed payline and play buttons the shared
    // name given here is replaced by a numbered one below.
    const auto button = [&](const char *name, const layout::Place &at, const QString &face, auto onClick) {
        auto *b = new PictureButton(surface);
        b->setObjectName(QString::fromLatin1(name));
        b->setPicture(assets::picture(face));
        place(b, at);
        b->setOnClick(onClick);
        return b;
    };
    for (int n = 1; n <= 5; ++n)
        payline[n] = button("payline", layout::payline[n], QStringLiteral("payline%1.png").arg(n),
                            [this, n] { paylineClick(n); });
    for (int n = 1; n <= 6; ++n)
        play[n] =
            button("play", layout::play[n], QStringLiteral("play%1.png").arg(n), [this, n] { playClick(n); });
    for (int n = 1; n <= 5; ++n)
        payline[n]->setObjectName(QStringLiteral("payline%1").arg(n));
    for (int n = 1; n <= 6; ++n)
        play[n]->setObjectName(QStringLiteral("play%1").arg(n));
    // autoplayon and autoplayoff share one place, and autoplayoff starts hidden.
    autoplayon = button("autoplayon", layout::autoplayon, QStringLiteral("autoplayon.png"),
                        [this] { autoplayonClick(); });
    autoplayoff = button("autoplayoff", layout::autoplayoff, QStringLiteral("autoplayoff.png"),
                         [this] { autoplayoffClick(); });
    autoplayoff->hide();
    COINSIN = button("COINSIN", layout::COINSIN, QStringLiteral("coinsin.png"), [this] { COINSINClick(); });
    notes = button("notes", layout::notes, QStringLiteral("notes.png"), [this] { notesClick(); });
    doublebutton = button("doublebutton", layout::doublebutton, QStringLiteral("doublebutton.png"),
                          [this] { doublebuttonClick(); });
    doublebutton->setEnabled(false);
    // takewin overlaps the autoplay buttons' place and starts hidden; doublebutton starts
    // disabled.
    takewin = button("takewin", layout::takewin, QStringLiteral("takewin.png"), [this] { takewinClick(); });
    takewin->hide();
    // The only button without a picture: it shows a caption in a 12-point bold serif across 10995
    // twips, about 733 of the 807 client pixels, and starts hidden.
    Btnreturn2game =
        button("Btnreturn2game", layout::Btnreturn2game, QString(), [this] { Btnreturn2gameClick(); });
    Btnreturn2game->setCaption(
        QStringLiteral("Move Mouse Curser Over Line Markers To View PayLines ( CLICK TO RETURN TO GAME )"));
    Btnreturn2game->setFont(platform::makeFont(QString::fromLatin1(layout::kSerif), 12, true));
    Btnreturn2game->hide();

    // A hidden panel across the middle of the reels, shown when a bet finds too little credit.
    pannomoney = new Panel(surface);
    pannomoney->setObjectName(QStringLiteral("pannomoney"));
    pannomoney->setCaption(QStringLiteral("Not enough credit !"));
    // A notice the player must not miss: large, bold and dark red on the grey panel.
    pannomoney->setFont(platform::makeFont(QString::fromLatin1(layout::kSerif), 15.75, true));
    {
        QPalette notice = pannomoney->palette();
        notice.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
        pannomoney->setPalette(notice);
    }
    place(pannomoney, layout::pannomoney);
    pannomoney->hide();
    pandouble = new Panel(surface);
    pandouble->setObjectName(QStringLiteral("pandouble"));
    place(pandouble, layout::pandouble);
    pandouble->hide();
    buildGamblePanel();
}

// Lists are filled in file order, so entry i is file i. In load, linepics 1 to 25 are the lit
// marker pictures and 26 to 50 the grey ones. imagelistcards takes five card pictures and then
// four suit pictures.
void Tarvos::loadPictureLists() {
    for (int i = 1; i <= 50; ++i)
        linepics.add(assets::picture(QStringLiteral("linepics_%1.png").arg(i)));
    for (int i = 1; i <= 13; ++i)
        ImageList1.add(assets::picture(QStringLiteral("imagelist1_%1.png").arg(i)));
    for (int i = 1; i <= 22; ++i)
        ImageList2.add(assets::picture(QStringLiteral("imagelist2_%1.png").arg(i)));
    for (int i = 1; i <= 5; ++i)
        imagelistcards.add(assets::picture(QStringLiteral("cards_%1.jpg").arg(i)));
    for (int i = 1; i <= 4; ++i)
        imagelistcards.add(assets::picture(QStringLiteral("suits_%1.png").arg(i)));
}

// Any number other than 1 to 5 gives null.
platform::PictureBox *Tarvos::reel(int n) const {
    switch (n) {
    case 1:
        return reel1;
    case 2:
        return reel2;
    case 3:
        return reel3;
    case 4:
        return reel4;
    case 5:
        return reel5;
    default:
        return nullptr;
    }
}

// Gives null for n outside 1..5, or for k below 1 or past the reel's array, instead of reading out
// of range.
platform::PictureBox *Tarvos::fam(int n, int k) const {
    const auto at = [k](const auto &cells) -> PictureBox * {
        return k >= 1 && k < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(k)] : nullptr;
    };
    switch (n) {
    case 1:
        return at(fam1);
    case 2:
        return at(fam2);
    case 3:
        return at(fam3);
    case 4:
        return at(fam4);
    case 5:
        return at(fam5);
    default:
        return nullptr;
    }
}

bool Tarvos::IsScreenFontSmall() {
    // When the screen reports no dpi, screendpi keeps its earlier value and the check uses that.
    if (const auto dpi = services.screen.logicalDpiX()) screendpi = *dpi;
    return screendpi == 96;
}

// Returns false, after showing the notice and with the window not yet shown, when the screen is
// not at 96 dpi; returns true once the window is shown.
bool Tarvos::load() {
    // The game is laid out for 96 dots per inch and refuses any other density.
    IsScreenFontSmall();
    if (screendpi != 96) {
        services.messages.information(this, kLargeFontsTitle, largeFontsText());
        return false;
    }
    // The reels with the player's pictures, the sounds, and player 1's profile.
    layPlayerPictures();
    sounds.load();
    // Start-up always opens slot 1. playerslot must be set here, since loadprofile does not set it
    // and saveprofile writes to it.
    playerslot = QStringLiteral("1");
    loadprofile(1);
    setWindowTitle(platform::plainTitle(QStringLiteral("Current Player       ") + profile.currentplayer));
    refreshCreditMeters();
    // Whatever busy cursor is left from the start goes.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Defaults for a new player, and the bet every start begins with. What the game takes here is no
    // change of the player's: a save writes it only where the file lacks the key.
    if (profile.machinepay < 1) profile.machinepay = 5;
    if (profile.reelspeed < 1) profile.reelspeed = 1;
    profilestore::takeAsRead(profile, storedprofile);
    // Every start bets 25 lines at 1 a line, whatever the profile holds.
    stake.linesplayed = 25;
    stake.betperline = 1;
    // Markers: lit and disabled, grey above the lines played; marker 26 keeps its enabled state.
    for (lineindex = 1; lineindex <= 25; ++lineindex) {
        lin[lineindex]->setPicture(linepics.picture(lineindex));
        lin[lineindex]->setEnabled(false);
    }
    // Lines above those played get the grey picture 25 entries further on; with 25 lines played
    // the loop starts at 26 and changes nothing.
    for (lineindex = static_cast<i16>(stake.linesplayed + 1); lineindex <= 25; ++lineindex)
        lin[lineindex]->setPicture(linepics.picture(lineindex + 25));
    lin[26]->setPicture(linepics.picture(1));
    playsound(126);
    // The window has the fixed size it is laid out for and goes to the top-left corner.
    move(0, 0);
    show();
    // The first play button takes the keyboard focus.
    play[1]->setFocus();
    return true;
}

void Tarvos::saveprofile() {
    // Writes to the slot in playerslot, overwriting only the keys whose text changed since
    // storedprofile was taken.
    profilestore::save(services.settings, playerslot, profile, storedprofile);
}

void Tarvos::loadprofile(int slot) {
    // storedprofile becomes this slot's taken record; playerslot is left unchanged.
    profilestore::load(services.settings, QString::number(slot), profile, storedprofile);
}

void Tarvos::playsound(int number, bool loop) {
    // Sound plays only when soundonoff is -1; any other value means silence. Looping is honoured
    // only for sounds 124 and 127, whatever loop says.
    if (profile.soundonoff != -1) return;
    services.sound.play(sounds.buffer(number), loop && SoundTable::loops(number));
}

void Tarvos::playNoCreditSound() {
    // Unlike playsound, this ignores soundonoff and never loops.
    services.sound.play(sounds.buffer(spin::nocreditsound), false);
}

void Tarvos::setdisplaymode(float width, float height) {
    modtarvos::setdisplaymode(services.display, width, height);
}

void Tarvos::restoredisplaymode() {
    modtarvos::restoredisplaymode(services.display);
}

void Tarvos::closeEvent(QCloseEvent *event) {
    // Nothing refuses the close: the exit steps run and the program ends here.
    event->accept();
    queryUnload();
}

} // namespace tarvos
