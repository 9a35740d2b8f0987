#include "platform/qt_sound.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include "platform/wave.h"

namespace tarvos::platform {

namespace {

// The samples of one sound, read by the output; a looped sound wraps around without a gap.
class PcmSource final : public QIODevice {
public:
    void setSound(QByteArray pcm, bool loop) {
        pcm_ = std::move(pcm);
        loop_ = loop;
        position_ = 0;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        const qint64 left = loop_ ? std::numeric_limits<int>::max() : pcm_.size() - position_;
        return left + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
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
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray pcm_;
    bool loop_ = false;
    qint64 position_ = 0;
};

// Frames of output buffered ahead: short, so a new sound cuts the old one off quickly.
constexpr int kBufferMs = 150;
// Converted sounds kept for the next play of the same image (the game has 27 of them).
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;

} // namespace

class SoundWorker final : public QObject {
public:
    void play(const QByteArray &wav, bool loop) {
        // Every sound gets an output of its own: restarting one that has played out is unreliable
        // on some sound servers (it goes active and stays silent).
        dropSink();
        const QByteArray pcm = converted(wav);
        if (pcm.isEmpty() || !ensureSink()) return;
        source_.setSound(channels_ == 1 ? pcm : toStereo(pcm), loop);
        source_.open(QIODevice::ReadOnly);
        sink_->start(&source_);
        if (sink_->error() != QAudio::NoError) dropSink();
    }

    void stop() {
        if (sink_) sink_->stop();
        source_.close();
    }

    ~SoundWorker() override { dropSink(); }

private:
    struct Cached {
        QByteArray image; // held, so its bytes cannot be freed and reused by another image
        QByteArray pcm;
    };

    QByteArray converted(const QByteArray &wav) {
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

    static QByteArray toStereo(const QByteArray &mono) {
        QByteArray stereo(mono.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i + 1 < mono.size(); i += 2) {
            std::memcpy(stereo.data() + 2 * i, mono.constData() + i, 2);
            std::memcpy(stereo.data() + 2 * i + 2, mono.constData() + i, 2);
        }
        return stereo;
    }

    // An output on the default device for the next sound. No device: none.
    bool ensureSink() {
        if (sink_) return true;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(kOutputSampleRate);
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(1);
        if (!device.isFormatSupported(format)) format.setChannelCount(2);
        if (!device.isFormatSupported(format)) return false;
        channels_ = format.channelCount();
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
        QAudioSink *const sink = sink_.get();
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            // A sound that has played out, or an output that broke, is released; the next sound makes a
            // new one. Later, not inside the output's own signal, and only if no newer output took its place.
            const bool done = state == QAudio::IdleState ||
                              (state == QAudio::StoppedState && sink->error() != QAudio::NoError &&
                               sink->error() != QAudio::UnderrunError);
            if (!done) return;
            QMetaObject::invokeMethod(
                this,
                [this, sink] {
                    if (sink_.get() == sink) dropSink();
                },
                Qt::QueuedConnection);
        });
        return true;
    }

    void dropSink() {
        if (sink_) {
            sink_->disconnect(this);
            sink_->stop();
        }
        sink_.reset();
        source_.close();
    }

    std::unique_ptr<QAudioSink> sink_;
    int channels_ = 1;
    PcmSource source_;
    std::list<Cached> cache_; // most recently played first
    qsizetype cachedBytes_ = 0;
};

QtSoundPlayer::QtSoundPlayer() : worker_(new SoundWorker) {
    thread_.setObjectName(QStringLiteral("sound"));
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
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
