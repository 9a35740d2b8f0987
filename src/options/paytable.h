// The pay-table dialog: the picture of the pay schedule and a button that closes it.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QCloseEvent;

namespace tarvos {

namespace platform {
class PictureButton;
}

// Shown without blocking while the main window is disabled; closing it by its button or its close
// box enables the main window again and unloads the dialog.
class TarvosPays : public QWidget {
    Q_OBJECT
public:
    explicit TarvosPays(QWidget &mainwindow);

    // Moves form to the top-left corner of the screen unless form itself is minimised or maximised;
    // its size stays.
    void CenterForm(QWidget &form);

    platform::PictureButton *btnunloadpays = nullptr; // "Close Paytable"
    const QPixmap &schedule() const { return schedule_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> mainwindow_; // enabled again when the dialog closes
    QPixmap schedule_;             // the pay schedule, drawn from the top-left corner
};

} // namespace tarvos
