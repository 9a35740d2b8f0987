#include "platform/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarvos::platform {

void QtShell::openUrl(const QString &url) {
    // A failure (no browser, no desktop) is silent: the game goes on.
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

} // namespace tarvos::platform
