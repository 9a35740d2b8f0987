#include "platform/qt_screen.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace tarvos::platform {

std::optional<int> QtScreen::logicalDpiX() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const double dpi = screen->logicalDotsPerInchX();
    if (!std::isfinite(dpi) || dpi <= 0) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

QSize QtScreen::size() const {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace tarvos::platform
