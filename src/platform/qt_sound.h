// Plays WAVE images from memory on the default sound output, on a thread of its own so that the
// game's waits that hold the window never starve the output. One sound at a time.
#pragma once

#include <atomic>
#include <functional>
#include <limits>
#include <list>
#include <memory>

#include <QIODevice>
#include <QMutex>
#include <QThread>

#include "platform/sound.h"

namespace tarvos::platform {

// The samples of the sound that plays, read by the output; a looped sound wraps around without a gap,
// and silence follows a sound that has played out. A new sound takes the place of the old one at the
// next read.
class PcmSource final : public QIODevice {
public:
    void setSound(QByteArray pcm, bool loop);
    void silence() { setSound({}, false); }
    // Bytes of silence read since the last sound ran out; the most there is when no sound was set
    // since the last silence().
    qint64 silenceRead() const;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable QMutex mutex_; // the output reads on a thread of its own
    QByteArray pcm_;
    bool loop_ = false;
    qint64 position_ = 0;
    qint64 silenceRead_ = std::numeric_limits<qint64>::max(); // see silenceRead()
};

// One stream to the sound server. The player opens it at start and keeps it until the stream reports a
// failure; tests put one of their own in its place.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts taking 16-bit mono samples at kOutputSampleRate from source, which outlives the stream and
    // never runs dry.
    virtual void start(PcmSource &source) = 0;
    // Runs change, which gives the source a new sound, while the stream takes nothing from the source,
    // and wakes the stream if it rests.
    virtual void replaceSound(const std::function<void()> &change) { change(); }
    // Told once when the stream has failed for good (the server is gone, or refused the stream);
    // possibly from inside start(), and from any thread.
    std::function<void()> failed;
};

// A stream to the sound server, or none when the platform has no sound.
using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;
SoundOutputFactory defaultSoundOutputs();

// Plays one sound at a time, all on one output that it keeps open: a new stream takes a while before
// it is heard, and a sound cut off by the next one within that time would never be heard at all. All
// of it is called on the thread it lives on.
class SoundWorker final : public QObject {
public:
    explicit SoundWorker(SoundOutputFactory outputs);
    ~SoundWorker() override;

    // Opens the output ahead of the first sound, so that the first sound is heard like any later one.
    void prepare();
    // Cuts off the sound before and starts this one. An image that cannot be played is silence.
    void play(const QByteArray &wav, bool loop);
    void stop();

private:
    struct Cached {
        QByteArray image; // held, so its bytes cannot be freed and reused by another image
        QByteArray pcm;
    };
    QByteArray converted(const QByteArray &wav);
    // Opens a new stream on source_, wired to give itself up when it reports a failure; false when
    // there is no sound output.
    bool openOutput();
    void release();

    SoundOutputFactory outputs_;
    std::unique_ptr<SoundOutput> output_; // open from the start on, until it fails
    unsigned opened_ = 0;                 // counts the outputs opened; the newest is output_
    std::atomic<unsigned> failed_{0};     // the number of the last output that reported a failure
    PcmSource source_;
    std::list<Cached> cache_; // most recently played first
    qsizetype cachedBytes_ = 0;
};

class QtSoundPlayer final : public SoundPlayer {
public:
    // Starts the sound thread, which connects to the sound server in the background.
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer &) = delete;
    QtSoundPlayer &operator=(const QtSoundPlayer &) = delete;

    // Returns at once; the sound starts on the sound thread, cutting off the one before.
    void play(const QByteArray &wav, bool loop) override;
    void stop() override;

private:
    QThread thread_;      // runs the worker
    SoundWorker *worker_; // lives on thread_
};

} // namespace tarvos::platform
