// Plays WAVE images from memory on the default sound output, on a thread of its own so that the
// game's waits that hold the window never starve the output. One sound at a time.
#pragma once

#include <functional>
#include <list>
#include <memory>

#include <QAudio>
#include <QIODevice>
#include <QMutex>
#include <QThread>

#include "platform/sound.h"

namespace tarvos::platform {

// One stream to the sound device. The player opens it for its first sound and keeps it, fed with
// silence between sounds, until the stream reports a failure; tests put one of their own in its place.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Samples a frame takes: 1, or 2 when the device plays no mono (the sound is then doubled).
    virtual int channels() const = 0;
    // Starts pulling 16-bit samples at kOutputSampleRate from source, which outlives the stream and
    // never runs dry.
    virtual void start(QIODevice &source) = 0;
    // Told each change of the stream's state, with the error the stream reports with it; possibly
    // from inside start().
    std::function<void(QAudio::State, QAudio::Error)> stateChanged;
};

// A stream on the default device, or none when no device plays our format.
using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;
SoundOutputFactory defaultSoundOutputs();

// The samples of the sound that plays, read by the output; a looped sound wraps around without a gap,
// and silence follows a sound that has played out. A new sound takes the place of the old one at the
// next read.
class PcmSource final : public QIODevice {
public:
    void setSound(QByteArray pcm, bool loop);
    void silence() { setSound({}, false); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable QMutex mutex_; // the output may read on a thread of its own
    QByteArray pcm_;
    bool loop_ = false;
    qint64 position_ = 0;
};

// Plays one sound at a time, all on one output that it keeps open: a new stream takes a while before
// it is heard, and a sound cut off by the next one within that time would never be heard at all. All
// of it is called on the thread it lives on.
class SoundWorker final : public QObject {
public:
    explicit SoundWorker(SoundOutputFactory outputs);
    ~SoundWorker() override;

    // Cuts off the sound before and starts this one. An image that cannot be played is silence.
    void play(const QByteArray &wav, bool loop);
    void stop();

private:
    struct Cached {
        QByteArray image; // held, so its bytes cannot be freed and reused by another image
        QByteArray pcm;
    };
    QByteArray converted(const QByteArray &wav);
    // A new stream, wired to give itself up when it reports a failure; null when there is no device.
    std::unique_ptr<SoundOutput> openOutput();
    void release();

    SoundOutputFactory outputs_;
    std::unique_ptr<SoundOutput> output_; // open from the first sound on, until it fails
    unsigned opened_ = 0;                 // counts the outputs opened
    bool failed_ = false;                 // output_ has reported a failure; its release is pending
    PcmSource source_;
    std::list<Cached> cache_; // most recently played first
    qsizetype cachedBytes_ = 0;
};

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
