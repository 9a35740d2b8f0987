// Which encoding a settings file's bytes are in, and text to and from it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvos::platform::ini {

enum class Encoding { Utf8, Utf16LE, Utf16BE };

// How a file's bytes hold its text: UTF-8 (a byte order mark of it is kept as it stands) or UTF-16 in
// either byte order, with a byte order mark or without one, as a Windows editor may save it. Without a
// mark, UTF-16 shows as a NUL byte beside the first character (every line starts with an ASCII
// character). Any other NUL byte makes the file one that cannot be read. UTF-16 of an odd length, with
// a mark or without, has a stray last byte, which is no part of the text.
struct Form {
    Encoding encoding = Encoding::Utf8;
    qsizetype bom = 0; // bytes of the byte order mark
    bool readable = true;
};

Form formOf(const QByteArray &raw);

// The code units of a UTF-16 body, one QChar each, unchecked, so that a place in the text is a place
// in the bytes. A trailing odd byte is left out of the text (and kept in the bytes).
QString utf16Units(const QByteArray &raw, const Form &form);

// UTF-8 text in the given form's encoding (no byte order mark).
QByteArray encodedIn(const Form &form, const QByteArray &utf8);

// UTF-8 bytes as text. Unlike QString::fromUtf8, a U+FEFF at the start stays: in a name or a value it
// is a character of the text, not a byte order mark.
QString utf8Text(QByteArrayView utf8);

} // namespace tarvos::platform::ini
