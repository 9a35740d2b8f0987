// The game's one random generator: seeded once, then every draw is independent and uniform.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

#include "platform/random.h"

namespace tarvos::platform {

class Prng final : public Random {
public:
    explicit Prng(std::uint64_t seed) : engine_(seed) {}

    // A seed from the system's entropy source mixed with a high-resolution clock reading.
    static std::uint64_t freshSeed() {
        std::random_device device;
        const auto ticks =
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        return (static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ (ticks * 0x9E3779B97F4A7C15ull);
    }

    // The whole part of n times a uniform number in [0, 1), plus 1.
    int draw(int n) override {
        const double u = std::generate_canonical<double, 53>(engine_);
        const int k = static_cast<int>(u * n) + 1;
        return k > n ? n : k; // generate_canonical may round up to 1.0
    }

private:
    std::mt19937_64 engine_;
};

} // namespace tarvos::platform
