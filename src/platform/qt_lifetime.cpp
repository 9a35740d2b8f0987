#include "platform/qt_lifetime.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

namespace tarvos::platform {

void QtLifetime::endProgram(int status) {
    // The caller has already saved and flushed the settings and restored the display. Returning to
    // the event loop (QCoreApplication::exit) would let the interrupted handlers run on, and std::exit
    // would destroy Qt's global objects under windows that are still alive, which can crash on the way
    // out. So the process ends here without unwinding; the system closes its display and sound
    // connections. Only the standard streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

QString QtLifetime::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

} // namespace tarvos::platform
