// Modal message boxes. Texts keep their exact characters; the display turns a lone carriage return
// into a line break.
#pragma once

#include <QString>

class QWidget;

namespace tarvos::platform {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Information icon, one OK button; returns when closed.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // No icon, one OK button; returns when closed.
    virtual void plain(QWidget *parent, const QString &title, const QString &text) = 0;
    // The critical (stop) icon, Yes and No with No as the default button, for a question whose Yes
    // cannot be undone; true for Yes.
    virtual bool yesNo(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The text as a box shows it: a carriage return not followed by a line feed becomes a line feed.
QString displayText(const QString &text);

} // namespace tarvos::platform
