// Hands a web address to the desktop's browser.
#pragma once

#include <functional>

#include <QString>

namespace tarvos::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // Hands the address to the desktop and returns without waiting for the browser. A request that
    // fails calls onFailure once with the number of the error: at once when nothing could take the
    // address, or later, when the desktop's opener ends with an error (its exit status).
    virtual void openUrl(const QString &url, std::function<void(int error)> onFailure) = 0;
};

} // namespace tarvos::platform
