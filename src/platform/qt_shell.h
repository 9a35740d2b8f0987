// Opens web addresses in the desktop's browser through the desktop's opener, xdg-open.
#pragma once

#include "platform/shell.h"

namespace tarvos::platform {

class QtShell final : public Shell {
public:
    // The opener is started directly, never through a command line, with the address as its one
    // argument; its exit is awaited in the background and an exit status other than 0 is the failure.
    void openUrl(const QString &url, std::function<void(int error)> onFailure) override;
};

} // namespace tarvos::platform
