#include "platform/qt_messagebox.h"

#include <QMessageBox>

namespace tarvos::platform {

void QtMessageBoxes::information(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Information, title, displayText(text), QMessageBox::Ok, parent);
    // Plain text: a name or message with "<" is shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtMessageBoxes::yesNo(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarvos::platform
