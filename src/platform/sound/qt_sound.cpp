#include "platform/sound/qt_sound.h"

#include <algorithm>

#include "platform/qt_clock.h"
#include "platform/sound/pulse_output.h"
#include "platform/sound/wave.h"

namespace tarvos::platform {

namespace {

// Converted sounds kept for the next play of the same image (the game has 27 of them).
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;

int millisecondsOf(const QByteArray &pcm) {
    return int(std::int64_t(pcm.size()) / 2 * 1000 / kOutputSampleRate);
}

} // namespace

SoundWorker::SoundWorker(SoundOutputFactory outputs, Clock &clock)
    : outputs_(std::move(outputs)), clock_(clock) {}

SoundWorker::~SoundWorker() {
    stopReconnecting();
    release();
}

void SoundWorker::prepare() {
    if (!output_) openOutput();
}

void SoundWorker::play(const QByteArray &wav, bool loop) {
    if (output_ && failed_ == opened_) release();
    const QByteArray pcm = converted(wav);
    sound_ = pcm;
    loops_ = loop && !pcm.isEmpty();
    // A sound asked for now opens an output itself.
    stopReconnecting();
    if (pcm.isEmpty()) {
        // Silence, and the end of the sound before.
        if (output_)
            output_->replaceSound([this] { source_.silence(); });
        else
            source_.silence();
        return;
    }
    if (output_) {
        output_->replaceSound([&] { source_.setSound(pcm, loop); });
        return;
    }
    // No output since the last failure (or none at all): a new one, which takes the sound from its
    // first sample on once the server has it.
    source_.setSound(pcm, loop);
    openOutput();
}

bool SoundWorker::openOutput() {
    output_ = outputs_();
    if (!output_) return false;
    const unsigned opened = ++opened_;
    output_->failed = [this, opened] {
        // From the output's own thread, or from inside its start: the output is given up here, on
        // the worker's thread, unless a newer output has taken its place meanwhile. Until then a
        // sound asked for opens a new one.
        failed_ = opened;
        QMetaObject::invokeMethod(
            this, [this, opened] { lost(opened); }, Qt::QueuedConnection);
    };
    // Unbuffered: a read-ahead of the device would hold samples of the sound before.
    source_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    output_->start(source_);
    return true;
}

void SoundWorker::lost(unsigned opened) {
    if (opened_ != opened || !output_) return;
    release();
    // The loop is still meant to play: once the server is back, it is heard again from its start.
    if (loops_ && !reconnectTimer_)
        reconnectTimer_ = clock_.startTimer(kReconnectMs, [this] { reconnect(); });
}

void SoundWorker::reconnect() {
    if (output_ && failed_ != opened_) return stopReconnecting();
    if (output_) release();
    source_.setSound(sound_, true);
    // A new output that fails again is given up as any other; the timer tries the next one.
    openOutput();
}

void SoundWorker::stopReconnecting() {
    if (!reconnectTimer_) return;
    clock_.stopTimer(reconnectTimer_);
    reconnectTimer_ = 0;
}

void SoundWorker::stop() {
    sound_.clear();
    loops_ = false;
    stopReconnecting();
    release();
}

void SoundWorker::playOut() {
    if (!output_ || failed_ == opened_ || sound_.isEmpty() || loops_) return;
    // From the start of the sound at the latest, it has been heard whole by then.
    const int bound = millisecondsOf(sound_) + kPlayOutSlackMs;
    const std::int64_t begun = clock_.nowMs();
    const std::optional<int> left = output_->untilHeard(bound);
    if (!left || *left <= 0) return;
    const int wait = std::min<std::int64_t>(*left, bound - (clock_.nowMs() - begun));
    if (wait > 0) clock_.sleep(wait);
}

void SoundWorker::release() {
    output_.reset();
    source_.close();
    source_.silence();
}

QByteArray SoundWorker::converted(const QByteArray &wav) {
    if (wav.isEmpty()) return {};
    const auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const Cached &c) {
        return c.image.constData() == wav.constData() && c.image.size() == wav.size();
    });
    if (hit != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, hit);
        return cache_.front().pcm;
    }
    QByteArray pcm = toOutputPcm(wav);
    if (pcm.isEmpty()) return {};
    cache_.push_front({wav, pcm});
    cachedBytes_ += pcm.size();
    while (cachedBytes_ > kCacheBytes && cache_.size() > 1) {
        cachedBytes_ -= cache_.back().pcm.size();
        cache_.pop_back();
    }
    return pcm;
}

QtSoundPlayer::QtSoundPlayer() : anchor_(new QObject) {
    thread_.setObjectName(QStringLiteral("sound"));
    anchor_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, anchor_, &QObject::deleteLater);
    thread_.start();
    // Connected while the window is built, so that the first sound is heard like any later one. The
    // worker's timers and waits run on the sound thread's own clock.
    QMetaObject::invokeMethod(
        anchor_,
        [this] {
            clock_ = std::make_unique<QtClock>();
            worker_ = std::make_unique<SoundWorker>(pulseOutputs(), *clock_);
            worker_->prepare();
        },
        Qt::QueuedConnection);
}

QtSoundPlayer::~QtSoundPlayer() {
    QMetaObject::invokeMethod(
        anchor_,
        [this] {
            worker_.reset();
            clock_.reset();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtSoundPlayer::play(const QByteArray &wav, bool loop) {
    QMetaObject::invokeMethod(
        anchor_, [this, wav, loop] { worker_->play(wav, loop); }, Qt::QueuedConnection);
}

void QtSoundPlayer::stop() {
    QMetaObject::invokeMethod(
        anchor_, [this] { worker_->stop(); }, Qt::QueuedConnection);
}

void QtSoundPlayer::playOut() {
    QMetaObject::invokeMethod(
        anchor_, [this] { worker_->playOut(); }, Qt::BlockingQueuedConnection);
}

} // namespace tarvos::platform
