// Opens web addresses in the desktop's browser.
#pragma once

#include "platform/shell.h"

namespace tarvos::platform {

class QtShell final : public Shell {
public:
    int openUrl(const QString &url) override;
};

} // namespace tarvos::platform
