// The option buttons of the options dialog's settings and the values they write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarvos::options {

// `setspeed`(0) to (4): the reel speed each writes; button "1" is the fastest.
inline constexpr std::array<std::int16_t, 5> kSpeedValues{1, 2, 4, 8, 10};
// `Amtpayout`(0) to (2): "Realistic", "Loose", "Dream Machine !!".
inline constexpr std::array<std::int16_t, 3> kPayoutValues{5, 4, 3};

// The button of a group whose value is `value`; none for a value no button writes.
template <std::size_t N>
constexpr std::optional<int> buttonFor(const std::array<std::int16_t, N> &values, std::int16_t value) {
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    return std::nullopt;
}

// The large-screen button switches only when neither dimension already matches 800 x 600.
constexpr bool needsLargeScreenSwitch(double width, double height) {
    return width != 800 && height != 600;
}

} // namespace tarvos::options
