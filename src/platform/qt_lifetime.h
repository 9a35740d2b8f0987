// The real end of the program, and the folder of the executable.
#pragma once

#include "platform/lifetime.h"

namespace tarvos::platform {

class QtLifetime final : public Lifetime {
public:
    // Ends the process at once, from wherever it is called (nested event loops included).
    [[noreturn]] void endProgram(int status = 0) override;
    QString programFolder() const override;
};

} // namespace tarvos::platform
