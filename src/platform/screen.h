// What the game asks of the screen.
#pragma once

#include <optional>

#include <QSize>

namespace tarvos::platform {

class Screen {
public:
    virtual ~Screen() = default;
    // Horizontal dots per inch the desktop is set to on the primary screen (before any scaling by
    // the toolkit); none when it cannot be measured.
    virtual std::optional<int> logicalDpiX() const = 0;
    // Size of the primary screen in pixels.
    virtual QSize size() const = 0;
};

} // namespace tarvos::platform
