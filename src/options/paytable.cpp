/*
 * The pay-table window: a top-level window that paints the pay-schedule picture under one button
 * that closes it. Closing it, by that button or the close box, enables the main window again and
 * then deletes the window. The window is also deleted when the main window is destroyed.
 */
#include "options/paytable.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/controls.h"
#include "platform/twips.h"

namespace tarvos {

TarvosPays::TarvosPays(QWidget &mainwindow)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainwindow_(&mainwindow), schedule_(QStringLiteral(":/pictures/paytable.png")) {
    // No parent widget: a child window would be disabled together with the main window.
    setObjectName(QStringLiteral("tarvospays"));
    // close() therefore deletes the window once closeEvent has accepted it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TARVOS  PAYTABLE"));
    setWindowIcon(mainwindow.windowIcon());
    setGeometry(platform::twipsRect(-60, 1545, 8985, 6780));

    btnunloadpays = new platform::PictureButton(this);
    btnunloadpays->setObjectName(QStringLiteral("btnunloadpays"));
    btnunloadpays->setFont(platform::makeFont(QStringLiteral("Times New Roman"), 15.75, true));
    btnunloadpays->setCaption(QStringLiteral("Close Paytable"));
    platform::placeTwips(btnunloadpays, 6480, 180, 2340, 435);
    btnunloadpays->setOnClick([this] { close(); });

    // The native window has to exist before windowHandle() can return a handle for the transient
    // parent.
    create();
    if (windowHandle() && mainwindow.windowHandle())
        windowHandle()->setTransientParent(mainwindow.windowHandle());
    // The dialog goes with the game window.
    connect(&mainwindow, &QObject::destroyed, this, [this] { delete this; });
}

void TarvosPays::CenterForm(QWidget &form) {
    if (form.isMinimized() || form.isMaximized()) return;
    form.move(0, 0);
}

void TarvosPays::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Any area the picture does not cover shows the window colour.
    painter.fillRect(rect(), palette().window());
    painter.drawPixmap(0, 0, schedule_);
}

void TarvosPays::closeEvent(QCloseEvent *event) {
    // The QPointer becomes null once the main window is destroyed, and then nothing is enabled.
    if (mainwindow_) mainwindow_->setEnabled(true);
    event->accept();
}

} // namespace tarvos
