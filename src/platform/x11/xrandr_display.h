// Display modes on X11 through XRandR, and the do-nothing stand-in where there is no X11.
#pragma once

#include <memory>

#include <QSize>
#include <QString>

#include "platform/display.h"

namespace tarvos::platform {

// Does nothing: Wayland, the offscreen platform, no display.
class NullDisplayModes final : public DisplayModes {
public:
    void change(int, int) override {}
    void restoreDesktopMode() override {}
};

// Switches the primary output (or the first one lit) of an X display. The mode in force when it was
// opened is the desktop mode it brings back; the desktop's stored configuration is never touched.
class XrandrDisplayModes final : public DisplayModes {
public:
    // Connects to the named display (empty: $DISPLAY). None when there is no X server with XRandR 1.2
    // or no output is lit, or when the program was built without XRandR.
    static std::unique_ptr<XrandrDisplayModes> open(const QString &displayName = {});
    ~XrandrDisplayModes() override;

    // Switches the output to a mode of width x height and sizes the screen to it; a size the output
    // does not offer changes nothing.
    void change(int width, int height) override;
    void restoreDesktopMode() override;

    // The size of the X screen now.
    QSize screenSize() const;

    struct Connection;

private:
    explicit XrandrDisplayModes(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> x_;
};

// XRandR when the program runs on X11 (Qt's xcb platform) and it is usable, otherwise the stand-in.
std::unique_ptr<DisplayModes> makeDisplayModes();

} // namespace tarvos::platform
