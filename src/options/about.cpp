/*
 * Builds the about box: the program's icon, a title label, an OK button, a caption and a picture
 * button that opens the maker's site through the shell. The box has no parent widget, so after
 * create() it is tied to the game window as a transient window, and it deletes itself when that
 * window is destroyed. Every way of closing it ends in done(), which frees the box and enables the
 * game window again.
 */
#include "options/about.h"

#include <QPushButton>
#include <QWindow>

#include "options/url.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "window/layout.h"

namespace tarvos {

namespace {

// Where the box first appears and how wide it is, in twips; its height is set by whoever shows it.
constexpr int kDesignLeft = 2340;
constexpr int kDesignTop = 1935;
constexpr int kWidth = 5730;

const QString kTitle = QStringLiteral("Slots_Tarvos  v1.0\nFive reels for play money\n"
                                      "by Tolvik-Slots");

} // namespace

// The window flags leave a title bar with a close box only, and no minimise or maximise buttons.
AboutTarvos::AboutTarvos(QWidget &mainwindow, platform::Shell &shell, platform::MessageBoxes &messages)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainwindow_(&mainwindow), shell_(shell), messages_(messages) {
    // No parent widget: a child window would be disabled together with the main window.
    setObjectName(QStringLiteral("abouttarvos"));
    setWindowTitle(QStringLiteral("About ") + QLatin1String(applicationtitle));
    setWindowIcon(mainwindow.windowIcon());
    setFixedWidth(platform::px(kWidth));
    platform::moveTwips(this, kDesignLeft, kDesignTop);
    setFont(platform::makeFont(QString::fromLatin1(layout::kDialogFont), layout::kDialogFontSize, false));

    picIcon = new platform::PictureBox(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPicture(QPixmap(QStringLiteral(":/pictures/icon32.png")));
    platform::placeTwips(picIcon, 60, 120, 480, 480);

    lblTitle = new platform::Label(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setColour(Qt::black);
    lblTitle->setCaption(kTitle);
    platform::placeTwips(lblTitle, 840, 120, 2982, 825);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button it is pressed by Enter; Esc rejects the dialog, which also ends in
    // done().
    cmdOK->setDefault(true);
    platform::placeTwips(cmdOK, 4080, 360, 1260, 345);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Label2 = new platform::Label(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setColour(QColor(0, 0, 255));
    Label2->setFont(platform::makeFont(QStringLiteral("Times New Roman"), 12, true));
    Label2->setCaption(QStringLiteral("See More Slots At :-"));
    platform::placeTwips(Label2, 180, 960, 2175, 375);

    cmdtolvik = new platform::PictureButton(this);
    cmdtolvik->setObjectName(QStringLiteral("cmdtolvik"));
    cmdtolvik->setFont(platform::makeFont(QStringLiteral("Times New Roman"), 12, true));
    cmdtolvik->setCaption(QStringLiteral("Tolvik-Slots"));
    platform::placeTwips(cmdtolvik, 2400, 960, 2715, 333);
    // The shell opens the site; when it cannot, the message boxes report it over this box.
    cmdtolvik->setOnClick([this] { ExecuteLink(shell_, messages_, this, QLatin1String(tolviksite)); });

    // Kept above the game window and out of the task bar, like any dialog of its owner.
    create();
    // create() makes the native window before the box is shown, so windowHandle() exists here; if
    // either handle is missing, the box simply stays unattached.
    if (windowHandle() && mainwindow.windowHandle())
        windowHandle()->setTransientParent(mainwindow.windowHandle());
    // The box goes with the game window.
    connect(&mainwindow, &QObject::destroyed, this, [this] { delete this; });
}

void AboutTarvos::centreform(QWidget &form) {
    // A game window that is already gone leaves the pointer null, and the box is still moved.
    if (mainwindow_ && (mainwindow_->isMinimized() || mainwindow_->isMaximized())) return;
    form.move(0, 0);
}

void AboutTarvos::done(int result) {
    QDialog::done(result);
    // deleteLater lets the current event finish before the box is freed, and a later opening
    // builds a new one.
    deleteLater();
    // Undoes the disabling done by the command that opened the box; this is skipped once the game
    // window no longer exists.
    if (mainwindow_) mainwindow_->setEnabled(true);
}

} // namespace tarvos
