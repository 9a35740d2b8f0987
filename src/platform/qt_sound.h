// Plays WAVE images from memory on the default sound output, on a thread of its own so that the
// game's waits that hold the window never starve the output. One sound at a time.
#pragma once

#include <QThread>

#include "platform/sound.h"

namespace tarvos::platform {

class SoundWorker;

class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer &) = delete;
    QtSoundPlayer &operator=(const QtSoundPlayer &) = delete;

    // Returns at once; the sound starts on the sound thread, cutting off the one before.
    void play(const QByteArray &wav, bool loop) override;
    void stop() override;

private:
    QThread thread_;      // runs the output and its feed
    SoundWorker *worker_; // lives on thread_
};

} // namespace tarvos::platform
