// The pictures of the double-up gamble: the panel, its buttons and banners, the cards and the suits.
#pragma once

#include <QImage>

namespace tarvos::assetgen {

QImage gamblePanel();   // 254 x 375, red at the top and bottom, yellow in the middle
QImage redButton();     // RED
QImage blackButton();   // BLACK
QImage collectButton(); // TAKE WIN
QImage winBanner();     // WIN
QImage loseBanner();    // LOSE

// Picture k of the cards: 1 to 4 the aces of hearts, clubs, diamonds and spades, 5 the joker.
QImage cardPicture(int k);
// Suit symbol s: 1 hearts, 2 clubs, 3 diamonds, 4 spades.
QImage suitPicture(int s);

} // namespace tarvos::assetgen
