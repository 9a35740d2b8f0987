// How the game's windows talk to the X server: the transport chosen before the application object is
// made, the socket tuned once it exists, and the flush of queued requests before the thread blocks.
#pragma once

#include <string>

namespace tarvos::platform {

// Before the application object: the X display the toolkit is about to open, tried first, since the
// toolkit ends the process with an abort when it cannot open it. Only the X display is tried: when the
// command line, QT_QPA_PLATFORM or a Wayland session choose another platform, nothing is.
class DisplayProbe {
public:
    DisplayProbe(int argc, char **argv);
    ~DisplayProbe() { close(); }
    DisplayProbe(const DisplayProbe &) = delete;
    DisplayProbe &operator=(const DisplayProbe &) = delete;

    // Why the display cannot be reached, as one line ("cannot open the X display \":99\""); empty when
    // it can, or when no X display is used.
    const std::string &problem() const { return problem_; }
    // Ends the probe's connection; called once the toolkit holds its own. A server whose last client
    // leaves resets itself, and the toolkit's connection would meet it resetting.
    void close();

private:
    std::string problem_;
    void *connection_ = nullptr; // the probe's X connection while it is held
};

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
