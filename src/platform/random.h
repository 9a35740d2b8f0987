// Uniform random draws.
#pragma once

namespace tarvos::platform {

class Random {
public:
    virtual ~Random() = default;
    // A uniform whole number from 1 to n (n >= 1).
    virtual int draw(int n) = 0;
};

} // namespace tarvos::platform
