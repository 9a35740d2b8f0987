// Hands a web address to the desktop's browser.
#pragma once

#include <QString>

namespace tarvos::platform {

class Shell {
public:
    virtual ~Shell() = default;
    virtual void openUrl(const QString &url) = 0;
};

} // namespace tarvos::platform
