// Turns the system's requests to end the program (SIGTERM, SIGINT, SIGHUP: a kill, Ctrl+C, the
// terminal or session going away) into a call on the user-interface thread, so the game closes
// through its own shutdown and saves the player's profile.
#pragma once

#include <functional>

namespace tarvos::platform {

// Installs the handlers once; later calls only replace onClose. onClose runs from the event loop,
// never inside the signal handler; a request that arrives while onClose runs is dropped.
void installTerminationHandler(std::function<void()> onClose);

} // namespace tarvos::platform
