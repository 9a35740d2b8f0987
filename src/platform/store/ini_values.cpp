/*
 * Converts section and key names and values between strings and the bytes of settings-file lines.
 * encodeName percent-encodes every UTF-8 byte outside a small set, and decodeName reverses that
 * only when a '%' appears. encodeValue writes a value bare unless it has edge blanks or needs
 * escapes; then it quotes it with backslash escapes. decodeValue trims the text, strips one pair
 * of quotes, and unescapes only when a backslash remains.
 */
#include "platform/store/ini_values.h"

#include <algorithm>

#include "platform/store/ini_encoding.h"

namespace tarvos::platform::ini {

namespace {

bool plainNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

bool needsQuotes(const QByteArray &utf8) {
    // Edge blanks force quotes because decodeValue trims the text, which would otherwise lose
    // them.
    if (utf8.isEmpty()) return false;
    if (utf8.front() == ' ' || utf8.back() == ' ') return true;
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        return c == '\\' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// quoted: the whole escape set; otherwise only \\ and \". Any other backslash is kept as it stands.
QString unescape(QByteArrayView text, bool quoted) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Past the end e is '\0', so a trailing backslash is copied as it stands.
        const char e = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && (e == '\\' || e == '"')) {
            out += e;
            ++i;
        } else if (c == '\\' && quoted && (e == 'n' || e == 'r' || e == 't')) {
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
            ++i;
        } else if (c == '\\' && quoted && e == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 &&
                   hexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            i += 3;
        } else {
            out += c;
        }
    }
    return utf8Text(out);
}

} // namespace

QByteArray encodeName(const QString &name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // Only blanks strictly inside the name are kept, so " a" becomes "%20a".
        const bool innerBlank = c == ' ' && i > 0 && i + 1 < utf8.size();
        if (plainNameByte(c) || innerBlank) {
            out += c;
        } else {
            out += '%';
            // For example '=' (0x3D) becomes "%3D", and a line feed becomes "0a", then "%0A" after
            // toUpper.
            out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

QString decodeName(QByteArrayView text) {
    if (!text.contains('%')) return utf8Text(text);
    return utf8Text(QByteArray::fromPercentEncoding(text.toByteArray()));
}

QByteArray encodeValue(const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    if (!needsQuotes(utf8)) return utf8;
    QByteArray out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                out += "\\x";
                // The hex is lowercase, as in "\x01"; hexDigit reads either case.
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

QString decodeValue(QByteArrayView text) {
    text = text.trimmed();
    // A lone '"' is not taken as quotes, because both ends must be separate characters.
    const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted) text = text.sliced(1, text.size() - 2);
    if (!text.contains('\\')) return utf8Text(text);
    return unescape(text, quoted);
}

} // namespace tarvos::platform::ini
