// Plays one WAVE image from memory, asynchronously; a new sound cuts the old one off.
#pragma once

#include <QByteArray>

namespace tarvos::platform {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Stops whatever plays and starts wav (a whole RIFF/WAVE image). loop repeats it until the next play.
    // An empty or unplayable image is silence; nothing is reported.
    virtual void play(const QByteArray &wav, bool loop) = 0;
    virtual void stop() = 0;
    // Waits until the sound that plays has been heard to its end, for at most its own length and the
    // output's latency; returns at once when nothing plays, the sound loops or there is no sound output.
    virtual void playOut() = 0;
};

} // namespace tarvos::platform
