// What a control puts on the screen of its text.
#pragma once

#include <QString>

namespace tarvos::options::testing {

// What a button shows of its text: "&&" draws one ampersand, a lone "&" marks the shortcut letter and is
// not drawn.
inline QString shownOnButton(const QString &text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace tarvos::options::testing
