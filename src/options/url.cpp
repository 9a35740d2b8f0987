#include "options/url.h"

#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "platform/messagebox.h"
#include "platform/shell.h"

namespace tarvos {

void ExecuteLink(platform::Shell &shell, platform::MessageBoxes &messages, QWidget *parent,
                 const QString &address) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The busy pointer is set back once only (the override pointers form a stack), before a failure
    // is shown or when the desktop has taken the request, whichever comes first.
    const auto arrow = [busy = std::make_shared<bool>(true)] {
        if (!*busy) return;
        *busy = false;
        QGuiApplication::restoreOverrideCursor();
    };
    // A failure the opener reports when it ends may come after the about box has gone.
    const QPointer<QWidget> owner(parent);
    shell.openUrl(address, [&messages, owner, address, arrow](int error) {
        arrow();
        messages.plain(owner.data(), QStringLiteral("ExecuteLink"),
                       QStringLiteral("error Opening Link to ") + address + QStringLiteral("\r\n\r\n") +
                           QString::number(error));
    });
    arrow();
}

} // namespace tarvos
