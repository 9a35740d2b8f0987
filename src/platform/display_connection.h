// How the game's windows talk to the X server: the transport chosen before the application object is
// made, the socket tuned once it exists, and the flush of queued requests before the thread blocks.
#pragma once

namespace tarvos::platform {

// Before the application object: the windows send their pixels through the X socket rather than
// through shared memory. A frame of the reels changes a few narrow bands only; the shared-memory path
// asks the server for a round trip before every paint and copies each moved strip twice more on the
// server. A choice the user made in the environment (QT_XCB_NO_MITSHM) is left alone.
void prepareDisplayConnection();

// Once the application object exists: the choice above is taken back out of the environment, so
// programs the game starts (the browser) do not inherit it, and the X socket's send buffer is made
// large enough for a whole frame, so handing a frame over never waits for the server to read it.
void tuneDisplayConnection();

// Sends the requests queued for the X server now; nothing when there is no X connection.
void flushDisplay();

} // namespace tarvos::platform
