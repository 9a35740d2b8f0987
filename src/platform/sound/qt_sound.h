// Plays WAVE images from memory on the default sound output, on a thread of its own so that the
// game's waits that hold the window never starve the output. One sound at a time.
#pragma once

#include <atomic>
#include <list>
#include <memory>

#include <QObject>
#include <QThread>

#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound/sound_output.h"

namespace tarvos::platform {

class QtClock;

// Plays one sound at a time, all on one output that it keeps open: a new stream takes a while before
// it is heard, and a sound cut off by the next one within that time would never be heard at all. All
// of it is called on the thread it lives on, whose clock it is given.
class SoundWorker final : public QObject {
public:
    // How often a loop that lost its output tries a new one, until one holds.
    static constexpr int kReconnectMs = 500;
    // What playOut waits beyond the length of the sound: the output's own latency.
    static constexpr int kPlayOutSlackMs = 100;

    SoundWorker(SoundOutputFactory outputs, Clock &clock);
    ~SoundWorker() override;

    // Opens the output ahead of the first sound, so that the first sound is heard like any later one.
    void prepare();
    // Cuts off the sound before and starts this one. An image that cannot be played is silence. A
    // loop is meant to play until the next play or stop: should its output fail (the server went),
    // a new output is tried every kReconnectMs, which plays it from its start.
    void play(const QByteArray &wav, bool loop);
    void stop();
    // Waits until the sound that plays has been heard to its end, at most its own length and
    // kPlayOutSlackMs; returns at once when nothing plays, when it loops or there is no output.
    void playOut();

private:
    struct Cached {
        QByteArray image; // held, so its bytes cannot be freed and reused by another image
        QByteArray pcm;
    };
    QByteArray converted(const QByteArray &wav);
    // Opens a new stream on source_, wired to give itself up when it reports a failure; false when
    // there is no sound output.
    bool openOutput();
    // Output `opened` reported a failure; on this thread.
    void lost(unsigned opened);
    void release();
    void reconnect();
    void stopReconnecting();

    SoundOutputFactory outputs_;
    Clock &clock_;
    std::unique_ptr<SoundOutput> output_; // open from the start on, until it fails
    unsigned opened_ = 0;                 // counts the outputs opened; the newest is output_
    std::atomic<unsigned> failed_{0};     // the number of the last output that reported a failure
    PcmSource source_;
    QByteArray sound_;        // the samples of the last sound played, until stop
    bool loops_ = false;      // whether it is a loop, which plays on after a lost output
    int reconnectTimer_ = 0;  // the clock's timer while a lost loop waits for an output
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
    void playOut() override;

private:
    QThread thread_;                      // runs the worker
    QObject *anchor_;                     // lives on thread_: the calls for the worker go to it
    std::unique_ptr<QtClock> clock_;      // the sound thread's, made and ended there
    std::unique_ptr<SoundWorker> worker_; // likewise
};

} // namespace tarvos::platform
