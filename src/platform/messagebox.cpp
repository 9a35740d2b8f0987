/*
 * Turns each lone carriage return into a line feed; CR LF pairs and other characters stay.
 */
#include "platform/messagebox.h"

namespace tarvos::platform {

QString displayText(const QString &text) {
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The end check comes first, so a final \r is converted without reading past the text.
        if (shown[i] == u'\r' && (i + 1 == shown.size() || shown[i + 1] != u'\n')) shown[i] = u'\n';
    }
    return shown;
}

} // namespace tarvos::platform
