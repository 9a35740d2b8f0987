// Switching the display to a given size for the running session, and back to the desktop mode.
#pragma once

namespace tarvos::platform {
class DisplayModes;
}

namespace tarvos::modtarvos {

// The nearest whole number, a half going to the even neighbour (800.5 -> 800, 801.5 -> 802).
int roundHalfEven(float value);

// Asks for width x height pixels, each rounded half to even; a refused size changes nothing.
void setdisplaymode(platform::DisplayModes &display, float width, float height);
// Brings the display back to the stored desktop mode; asked at every exit, switched or not.
void restoredisplaymode(platform::DisplayModes &display);

} // namespace tarvos::modtarvos
