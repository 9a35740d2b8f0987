#include "platform/qt_screen.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace tarvos::platform {

std::optional<int> QtScreen::logicalDpiX() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    // Qt scales a desktop set above 96 dots per inch and then reports 96 for it; the desktop's own
    // setting is the reported density times that scale.
    const double dpi = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    if (!std::isfinite(dpi) || dpi <= 0) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

QSize QtScreen::size() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace tarvos::platform
