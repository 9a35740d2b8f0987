#include "options/url.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/messagebox.h"
#include "platform/shell.h"

namespace tarvos {

void ExecuteLink(platform::Shell &shell, platform::MessageBoxes &messages, QWidget *parent,
                 const QString &address) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const int error = shell.openUrl(address);
    if (error != 0) {
        QGuiApplication::restoreOverrideCursor();
        messages.plain(parent, QStringLiteral("ExecuteLink"),
                       QStringLiteral("error Opening Link to ") + address + QStringLiteral("\r\n\r\n") +
                           QString::number(error));
        return; // the busy pointer is set back once only: the override pointers form a stack
    }
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tarvos
