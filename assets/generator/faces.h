// The main window's pictures: its background, the icon, the button faces, the line markers and the
// caption pictures.
#pragma once

#include <QImage>

namespace tarvos::assetgen {

// The game window's client area: meter panels at the top, the reel frame with the ground under the reel
// windows, the marker columns and the button deck.
QImage backgroundPicture();

// The program icon at size x size.
QImage iconPicture(int size);

// Bet button n (1 to 6: bets 1, 2, 3, 5, 10, 20).
QImage betButton(int n);
// Line-count button n (1 to 5: 1, 5, 10, 15, 25 lines).
QImage lineButton(int n);
QImage autoplayOnButton();
QImage autoplayOffButton();
QImage coinsButton();
QImage notesButton();
QImage doubleUpButton();
QImage takeWinButton();

// Marker k of linepics: 1 to 25 lit markers of lines 1 to 25, 26 to 50 the grey markers.
QImage linePicture(int k);

// The caption pictures "Last Bet" and "Current Win", on the background where they stand.
QImage lastBetCaption();
QImage thisWinCaption();

} // namespace tarvos::assetgen
