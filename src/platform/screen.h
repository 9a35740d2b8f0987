// What the game asks of the screen.
#pragma once

#include <QSize>

#include <optional>

namespace tarvos::platform {

class Screen {
public:
    virtual ~Screen() = default;
    // Horizontal logical dots per inch of the primary screen; none when it cannot be measured.
    virtual std::optional<int> logicalDpiX() const = 0;
    // Size of the primary screen in pixels.
    virtual QSize size() const = 0;
};

} // namespace tarvos::platform
