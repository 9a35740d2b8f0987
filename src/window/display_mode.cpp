#include "window/display_mode.h"

#include <cmath>

#include "platform/display.h"

namespace tarvos::modtarvos {

int roundHalfEven(float value) {
    // A size beyond any display is asked for as the largest number, never as an undefined conversion.
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    const float whole = std::floor(value);
    const float fraction = value - whole;
    float rounded = whole;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) rounded = whole + 1.0f;
    return static_cast<int>(rounded);
}

void setdisplaymode(platform::DisplayModes &display, float width, float height) {
    display.change(roundHalfEven(width), roundHalfEven(height));
}

void restoredisplaymode(platform::DisplayModes &display) {
    display.restoreDesktopMode();
}

} // namespace tarvos::modtarvos
