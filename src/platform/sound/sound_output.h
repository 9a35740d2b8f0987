// The sound output the sound player plays on: one stream to the sound server, fed from a PcmSource that
// holds the sound that plays. The libpulse output is one (pulse_output.h); tests put one of their own in
// its place.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include <QIODevice>
#include <QMutex>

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
    // Bytes of the sound not read yet: 0 when it has run out or there is none, -1 for a loop.
    qint64 soundLeft() const;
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
// failure.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts taking 16-bit mono samples at kOutputSampleRate from source, which outlives the stream and
    // never runs dry.
    virtual void start(PcmSource &source) = 0;
    // Runs change, which gives the source a new sound, while the stream takes nothing from the source;
    // the new sound then takes the place of what the stream holds, and wakes the stream if it rests.
    virtual void replaceSound(const std::function<void()> &change) { change(); }
    // Milliseconds until the last sample of the source's sound (taken or still to take) has been heard,
    // asked of the server within timeoutMs: 0 when nothing of it is left to hear; none when the sound
    // never ends (a loop), the stream has failed or the server did not answer in time.
    virtual std::optional<int> untilHeard(int timeoutMs) = 0;
    // Told once when the stream has failed for good (the server is gone, refused the stream or ended
    // it); possibly from inside start(), and from any thread.
    std::function<void()> failed;
};

// A stream to the sound server, or none when the platform has no sound.
using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

} // namespace tarvos::platform
