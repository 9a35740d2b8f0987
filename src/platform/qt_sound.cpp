#include "platform/qt_sound.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/wave.h"

namespace tarvos::platform {

namespace {

// Converted sounds kept for the next play of the same image (the game has 27 of them).
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;

} // namespace

void PcmSource::setSound(QByteArray pcm, bool loop) {
    const QMutexLocker lock(&mutex_);
    // No sound: the output may rest at once, nothing of one is left to play out.
    silenceRead_ = pcm.isEmpty() ? std::numeric_limits<qint64>::max() : 0;
    pcm_ = std::move(pcm);
    loop_ = loop;
    position_ = 0;
}

qint64 PcmSource::silenceRead() const {
    const QMutexLocker lock(&mutex_);
    return silenceRead_;
}

qint64 PcmSource::bytesAvailable() const {
    // Sound or silence, there is always more.
    return std::numeric_limits<int>::max();
}

qint64 PcmSource::readData(char *data, qint64 maxSize) {
    const QMutexLocker lock(&mutex_);
    qint64 done = 0;
    while (done < maxSize && !pcm_.isEmpty()) {
        if (position_ >= pcm_.size()) {
            if (!loop_) break;
            position_ = 0;
        }
        const qint64 n = std::min<qint64>(maxSize - done, pcm_.size() - position_);
        std::memcpy(data + done, pcm_.constData() + position_, static_cast<std::size_t>(n));
        position_ += n;
        done += n;
    }
    std::memset(data + done, 0, static_cast<std::size_t>(maxSize - done));
    if (silenceRead_ < std::numeric_limits<qint64>::max()) silenceRead_ += maxSize - done;
    return maxSize;
}

SoundWorker::SoundWorker(SoundOutputFactory outputs) : outputs_(std::move(outputs)) {}

SoundWorker::~SoundWorker() {
    release();
}

void SoundWorker::prepare() {
    if (!output_) openOutput();
}

void SoundWorker::play(const QByteArray &wav, bool loop) {
    if (output_ && failed_ == opened_) release();
    const QByteArray pcm = converted(wav);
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
            this,
            [this, opened] {
                if (opened_ == opened && output_) release();
            },
            Qt::QueuedConnection);
    };
    // Unbuffered: a read-ahead of the device would hold samples of the sound before.
    source_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    output_->start(source_);
    return true;
}

void SoundWorker::stop() {
    release();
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

QtSoundPlayer::QtSoundPlayer() : worker_(new SoundWorker(defaultSoundOutputs())) {
    thread_.setObjectName(QStringLiteral("sound"));
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    // Connected while the window is built, so that the first sound is heard like any later one.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->prepare(); }, Qt::QueuedConnection);
}

QtSoundPlayer::~QtSoundPlayer() {
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->stop(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtSoundPlayer::play(const QByteArray &wav, bool loop) {
    QMetaObject::invokeMethod(
        worker_, [w = worker_, wav, loop] { w->play(wav, loop); }, Qt::QueuedConnection);
}

void QtSoundPlayer::stop() {
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->stop(); }, Qt::QueuedConnection);
}

} // namespace tarvos::platform
