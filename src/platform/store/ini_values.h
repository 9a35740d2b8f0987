// How names and values are written in the settings files, and read back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvos::platform::ini {

// Section and key names: every byte of their UTF-8 form outside [A-Za-z0-9_.-] and the inner blank is
// written as %XX, so no name can be taken for INI syntax ("=", "[", "]", ";", line breaks, edge blanks).
QByteArray encodeName(const QString &name);
QString decodeName(QByteArrayView text);

// Values. The store writes a value that needs an escape (a backslash, a double quote, a control
// character) or has blanks at either end wrapped in double quotes, with backslash escapes inside:
// \\ \" \n \r \t and \xHH. Reading, only a value wrapped in double quotes has escapes; any other
// backslash stands for itself, so a hand-written Bob\Smith or C:\new\tmp reads as it stands. Files of
// earlier versions of the game hold unquoted values with \\ and \" (a name holding a backslash or a
// quote); these two are still read as one character in an unquoted value.
QByteArray encodeValue(const QString &value);
// The text of a value as it stands after the "=" (blanks around it are not part of it).
QString decodeValue(QByteArrayView text);

// The blanks of a line that are not part of a name or a value.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace tarvos::platform::ini
