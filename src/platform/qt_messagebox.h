// Message boxes shown with QMessageBox.
#pragma once

#include "platform/messagebox.h"

namespace tarvos::platform {

// Each method returns only once its box is closed; yesNo gives true only when Yes was clicked, and
// any other ending gives false.
class QtMessageBoxes final : public MessageBoxes {
public:
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void plain(QWidget *parent, const QString &title, const QString &text) override;
    bool yesNo(QWidget *parent, const QString &title, const QString &text) override;
};

} // namespace tarvos::platform
