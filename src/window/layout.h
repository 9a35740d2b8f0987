// The game window's design: its fixed size and the place and size of every control, in twips
// (15 twips to a pixel).
#pragma once

#include <array>

#include <QColor>

namespace tarvos::layout {

struct Place {
    int left, top, width, height; // twips
};

// The client area below the menu bar, in pixels: what an outer size of 12200 x 9030 twips leaves
// inside a 3-pixel fixed frame on each side, a 19-pixel caption and a 20-pixel menu bar. The window
// is fixed to it; the menu bar and frame of the running desktop come on top.
inline constexpr int kClientWidthPx = 807;
inline constexpr int kClientHeightPx = 557;

// Colours (24-bit, as QColor).
inline const QColor kYellow{255, 255, 0};
inline const QColor kWhite{255, 255, 255};
inline const QColor kRed{255, 0, 0};
inline const QColor kBlack{0, 0, 0};
// Stand-ins for the desktop's named colours that the picture cells show without a picture.
inline const QColor kWindowFrameColour{0, 0, 0};            // the window-frame colour (reel 1)
inline const QColor kWindowBackgroundColour{255, 255, 255}; // the window-background colour (reels 2 to 5)

// Fonts.
inline constexpr const char *kSerif = "Times New Roman";
inline constexpr const char *kWindowFont = "Comic Sans MS";
inline constexpr double kWindowFontSize = 8.25;
inline constexpr double kMeterFontSize = 18;
inline constexpr double kDollarFontSize = 14.25;
inline constexpr double kSpinsLeftFontSize = 27.75;
// The plain font of dialog controls whose font the design leaves at the desktop's: the classic dialog
// font is a narrow 8-point sans serif, and the design's captions are measured for it.
inline constexpr const char *kDialogFont = "Arial";
inline constexpr double kDialogFontSize = 8.25;
// The narrow cut of the dialog font, for the option buttons of the options dialog: their design places
// leave a caption little room beside the round indicator ("Loose" before "Dream Machine !!", a speed
// digit in a 25-pixel button).
inline constexpr const char *kDialogNarrowFont = "Arial Narrow";
// The slot buttons show a player's name of up to 12 capitals; twelve of the widest fit beside the indicator
// of their 100-pixel buttons only at this size of the narrow cut, set bold so that it stays legible.
inline constexpr double kSlotFontSize = 6;
// "Input Player Name" ends before the name box and "Then Enter" starts after it only at this size of the
// label's bold serif.
inline constexpr double kPlayerNameLabelFontSize = 9;

// Meters and captions (labels sized to their text have no design size: 0 x 0 here).
inline constexpr Place PANELBANK{1605, 405, 0, 0};
inline constexpr Place Lblcredit{3000, 80, 1095, 300};
inline constexpr Place LABWIN{4845, 405, 0, 0};
inline constexpr Place lblwin{5500, 80, 855, 300};
inline constexpr Place LABLASTBET{7110, 130, 1845, 315};
inline constexpr Place LABTHISWIN{6990, 130, 2790, 300};
inline constexpr Place lbllast{7380, 405, 0, 0};
inline constexpr Place Lblcurrentwin{7410, 405, 0, 0};
inline constexpr Place spinsleft{1995, 7050, 0, 0};

// Reel windows Picture1 to Picture5 and the strips inside them; index 0 unused.
inline constexpr std::array<int, 6> kReelWindowLeft{0, 1010, 3030, 5080, 7120, 9150};
inline constexpr int kReelWindowTop = 1025;
inline constexpr int kCell = 1875;                  // one reel cell, square
inline constexpr int kReelWindowHeight = 3 * kCell; // three visible rows
inline constexpr int kStripCells = 29;
inline constexpr int kStripHeight = kStripCells * kCell; // 54375
inline constexpr std::array<int, 6> kStripTop{0, 60, -15, 0, 0, 0};

// Highlight boxes flasher(1) to flasher(15) by cellid: reel window and row (0 top, 2 bottom).
struct FlasherPlace {
    int reel, row;
};
inline constexpr std::array<FlasherPlace, 16> kFlasher{{{0, 0},
                                                        {1, 0},
                                                        {1, 1},
                                                        {1, 2},
                                                        {2, 2},
                                                        {2, 1},
                                                        {2, 0},
                                                        {3, 0},
                                                        {3, 1},
                                                        {3, 2},
                                                        {4, 2},
                                                        {4, 1},
                                                        {4, 0},
                                                        {5, 0},
                                                        {5, 1},
                                                        {5, 2}}};

// Line markers lin(1) to lin(26): two columns of 13 rows from top 720 in steps of 480.
inline constexpr int kMarkerWidth = 780;
inline constexpr int kMarkerHeight = 405;
inline constexpr int kMarkerFirstTop = 720;
inline constexpr int kMarkerStep = 480;
inline constexpr int kMarkerLeftColumn = 130;
inline constexpr int kMarkerRightColumn = 11150;
inline constexpr std::array<int, 13> kLeftColumnMarkers{4, 6, 2, 12, 8, 10, 1, 11, 9, 13, 3, 7, 5};
inline constexpr std::array<int, 13> kRightColumnMarkers{25, 14, 18, 15, 22, 21, 26, 20, 23, 17, 16, 19, 24};
inline constexpr int kLineflashWidthPx = 10; // pen width of the line segments

// Buttons; arrays indexed from 1.
inline constexpr std::array<Place, 6> payline{{{0, 0, 0, 0},
                                               {585, 6990, 1335, 600},
                                               {1935, 6990, 1335, 600},
                                               {3285, 6990, 1335, 600},
                                               {4635, 6990, 1335, 600},
                                               {5985, 6990, 1335, 600}}};
inline constexpr std::array<Place, 7> play{{{0, 0, 0, 0},
                                            {600, 7590, 1320, 615},
                                            {1935, 7590, 1335, 600},
                                            {3285, 7590, 1335, 600},
                                            {4635, 7590, 1335, 600},
                                            {5985, 7590, 1335, 600},
                                            {7335, 7590, 1335, 600}}};
inline constexpr Place autoplayon{7335, 6990, 1335, 600};
inline constexpr Place autoplayoff{7335, 6990, 1335, 600};
inline constexpr Place COINSIN{8685, 6990, 1335, 600};
inline constexpr Place notes{8685, 7590, 1335, 600};
inline constexpr Place doublebutton{10035, 6990, 1395, 1200};
inline constexpr Place takewin{7455, 7050, 2140, 600};
inline constexpr Place Btnreturn2game{495, 7410, 10995, 405};
inline constexpr Place pannomoney{1905, 3390, 7110, 615};
inline constexpr Place pandouble{3870, 990, 3840, 5655};

// The largest part of a picture file that a cell can show, in pixels.
inline constexpr int kCellPicturePx = 125;

} // namespace tarvos::layout
