// The about box: the program's name and version, and a button that opens the maker's web site.
#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace tarvos {

namespace platform {
class Label;
class MessageBoxes;
class PictureBox;
class PictureButton;
class Shell;
} // namespace platform

// The application's title, fixed when the program is built; the about box's caption names it.
inline constexpr char applicationtitle[] = "slots_tarvos";

// Shown without blocking while the main window is disabled; closing it in any way (OK, Enter,
// Esc, the close box) unloads it and enables the main window again.
class AboutTarvos : public QDialog {
    Q_OBJECT
public:
    AboutTarvos(QWidget &mainwindow, platform::Shell &shell, platform::MessageBoxes &messages);

    // Moves form to the top-left corner of the screen unless the main window is minimised or
    // maximised; its size stays.
    void centreform(QWidget &form);

    platform::PictureBox *picIcon = nullptr;      // the program's icon
    platform::Label *lblTitle = nullptr;          // name, version and credits
    QPushButton *cmdOK = nullptr;                 // closes the box; Enter and Esc press it
    platform::Label *Label2 = nullptr;            // "See More Slots At :-"
    platform::PictureButton *cmdtolvik = nullptr; // opens the maker's web site

public slots:
    void done(int result) override;

private:
    QPointer<QWidget> mainwindow_; // enabled again when the box closes
    platform::Shell &shell_;       // opens the web site
    platform::MessageBoxes &messages_; // reports a site that cannot be opened
};

} // namespace tarvos
