// Hands a web address to the desktop's browser.
#pragma once

#include <QString>

namespace tarvos::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // 0 when the desktop took the address; otherwise the number of the error.
    virtual int openUrl(const QString &url) = 0;
};

} // namespace tarvos::platform
