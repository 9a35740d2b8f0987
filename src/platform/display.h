// Switching the display resolution for the running session, and back to the desktop mode.
#pragma once

namespace tarvos::platform {

class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // Asks for width x height pixels on the display the game runs on. A refused size changes nothing.
    virtual void change(int width, int height) = 0;
    // Brings back the mode that was in force when the program started.
    virtual void restoreDesktopMode() = 0;
};

} // namespace tarvos::platform
