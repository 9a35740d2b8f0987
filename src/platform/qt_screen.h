// The primary screen as Qt reports it.
#pragma once

#include "platform/screen.h"

namespace tarvos::platform {

class QtScreen final : public Screen {
public:
    std::optional<int> logicalDpiX() const override;
    QSize size() const override;
};

} // namespace tarvos::platform
