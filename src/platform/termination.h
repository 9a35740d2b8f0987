// Turns the ways the program is ended from outside into calls on the user-interface thread, so the
// game closes through its own shutdown and saves the player's profile: the system's requests to end
// (SIGTERM, SIGINT, SIGHUP: a kill, Ctrl+C, the terminal or session going away), the window destroyed
// by another program, and the display going away.
#pragma once

#include <functional>

class QWidget;

namespace tarvos::platform {

// Installs the handlers once; later calls only replace onClose. onClose runs from the event loop,
// never inside the signal handler; a request that arrives while onClose runs is dropped.
void installTerminationHandler(std::function<void()> onClose);

// Runs onClose, once, from the event loop, when another program destroys the window's native window
// on the X display (the widget itself lives on). Nothing happens on other displays.
void watchWindowDestroyed(QWidget &window, std::function<void()> onClose);

// Runs onLoss, once, when the toolkit reports that its connection to the X display broke (the server
// ended, or dropped the program), on the user-interface thread and before the toolkit ends the
// process itself. onLoss runs inside the toolkit's report: it must end the program and let no events
// run. A later report while onLoss runs is left to the toolkit.
void installDisplayLossHandler(std::function<void()> onLoss);

} // namespace tarvos::platform
