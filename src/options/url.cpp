#include "options/url.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/shell.h"

namespace tarvos {

void ExecuteLink(platform::Shell &shell, const QString &address) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shell.openUrl(address);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tarvos
