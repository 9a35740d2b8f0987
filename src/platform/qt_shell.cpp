#include "platform/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarvos::platform {

namespace {
constexpr int kNoHandler = 2;
} // namespace

int QtShell::openUrl(const QString &url) {
    // The desktop reports no error number of its own; 2 (no such file) stands for "nothing on this
    // desktop could open the address".
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)) ? 0 : kNoHandler;
}

} // namespace tarvos::platform
