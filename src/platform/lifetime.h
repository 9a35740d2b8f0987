// Ending the program. The end is immediate, also from inside nested event passes: nothing of an
// interrupted handler runs afterwards.
#pragma once

#include <QString>

namespace tarvos::platform {

class Lifetime {
public:
    virtual ~Lifetime() = default;
    // Ends the program with the given exit status. Never returns (the test fake throws ProgramEnded).
    [[noreturn]] virtual void endProgram(int status = 0) = 0;
    // The folder of the executable, as the platform reports it (no trailing separator added or removed).
    virtual QString programFolder() const = 0;
};

} // namespace tarvos::platform
