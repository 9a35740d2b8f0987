// Window geometry is given in twips: 15 twips to a pixel at 96 dots per inch.
#pragma once

#include <QRect>

namespace tarvos::platform {

constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves away from zero (1010 twips: 67 px; -15 twips: -1 px).
constexpr int px(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace tarvos::platform
