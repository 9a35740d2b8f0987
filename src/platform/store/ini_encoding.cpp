/*
 * Tells a settings file's encoding from its leading bytes and converts its text: formOf chooses
 * the Form, utf16Units and utf8Text turn bytes into text, and encodedIn turns UTF-8 back into the
 * file's own encoding.
 */
#include "platform/store/ini_encoding.h"

#include <QStringDecoder>

namespace tarvos::platform::ini {

Form formOf(const QByteArray &raw) {
    if (raw.startsWith("\xEF\xBB\xBF")) return {Encoding::Utf8, 3, !raw.contains('\0')};
    if (raw.startsWith("\xFF\xFE")) return {Encoding::Utf16LE, 2, true};
    if (raw.startsWith("\xFE\xFF")) return {Encoding::Utf16BE, 2, true};
    if (!raw.contains('\0')) return {};
    // "a\0b\0" reads as little-endian and "\0a\0b" as big-endian; a NUL anywhere else, as in
    // "ab\0", leaves the file unreadable.
    if (raw.size() >= 2 && raw[0] != '\0' && raw[1] == '\0') return {Encoding::Utf16LE, 0, true};
    if (raw.size() >= 2 && raw[0] == '\0' && raw[1] != '\0') return {Encoding::Utf16BE, 0, true};
    return {Encoding::Utf8, 0, false};
}

QString utf16Units(const QByteArray &raw, const Form &form) {
    // The division drops the odd byte: 7 bytes with a 2-byte mark give (7 - 2) / 2 = 2 units.
    const qsizetype units = (raw.size() - form.bom) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData()) + form.bom;
    const bool little = form.encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = bytes[2 * i], b = bytes[2 * i + 1];
        text[i] = QChar(little ? char16_t(a | b << 8) : char16_t(b | a << 8));
    }
    return text;
}

QByteArray encodedIn(const Form &form, const QByteArray &utf8) {
    if (form.encoding == Encoding::Utf8) return utf8;
    const QString text = utf8Text(utf8);
    QByteArray out(2 * text.size(), Qt::Uninitialized);
    const bool little = form.encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each UTF-16 unit is written in the file's byte order, so 'A' becomes 41 00 little-endian
        // and 00 41 big-endian.
        const char16_t u = text[i].unicode();
        out[2 * i + (little ? 0 : 1)] = char(u & 0xFF);
        out[2 * i + (little ? 1 : 0)] = char(u >> 8);
    }
    return out;
}

QString utf8Text(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

} // namespace tarvos::platform::ini
