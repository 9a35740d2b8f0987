// Checked 16- and 32-bit arithmetic: a result that leaves its range leaves the target unchanged.
#pragma once

#include <cstdint>
#include <limits>

namespace tarvos::platform {

template <typename T> constexpr bool fits(std::int64_t v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

// target += amount, unless the sum leaves T's range; returns whether it was applied.
template <typename T> constexpr bool checkedAdd(T &target, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(target) + amount;
    if (!fits<T>(sum)) return false;
    target = static_cast<T>(sum);
    return true;
}

// target = a * b, unless the product leaves T's range; returns whether it was applied.
template <typename T> constexpr bool checkedMul(T &target, std::int64_t a, std::int64_t b) {
    const std::int64_t product = a * b;
    if (!fits<T>(product)) return false;
    target = static_cast<T>(product);
    return true;
}

} // namespace tarvos::platform
