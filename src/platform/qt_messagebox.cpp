/*
 * Shows modal message boxes with QMessageBox; exec() runs each box in its own event loop until the
 * user closes it. The two OK-only boxes differ only in icon and share okBox, while the yes/no
 * question uses the Critical icon. Every box passes its text through displayText first and shows
 * the result as plain text.
 */
#include "platform/qt_messagebox.h"

#include <QMessageBox>

namespace tarvos::platform {

namespace {

void okBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(icon, title, displayText(text), QMessageBox::Ok, parent);
    // Plain text: a name or message with "<" is shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void QtMessageBoxes::information(QWidget *parent, const QString &title, const QString &text) {
    okBox(QMessageBox::Information, parent, title, text);
}

void QtMessageBoxes::plain(QWidget *parent, const QString &title, const QString &text) {
    okBox(QMessageBox::NoIcon, parent, title, text);
}

bool QtMessageBoxes::yesNo(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Critical, title, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    // No is the default button, so pressing Enter without choosing answers no.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarvos::platform
