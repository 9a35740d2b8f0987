#include "platform/qt_sound.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "platform/wave.h"

namespace tarvos::platform {

namespace {

// Output buffered ahead. A new sound is heard once the stream has played what it holds of the one
// before (or of the silence), so this is also how late a sound starts; and it is how long the feed
// may be held up before the stream runs dry.
constexpr int kBufferMs = 100;
// Converted sounds kept for the next play of the same image (the game has 27 of them).
constexpr qsizetype kCacheBytes = 48 * 1024 * 1024;

class QtSoundOutput final : public SoundOutput {
public:
    QtSoundOutput(const QAudioDevice &device, const QAudioFormat &format)
        : sink_(new QAudioSink(device, format)), channels_(format.channelCount()) {
        sink_->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
        // The sink is the context, so a change still queued when the sink goes is dropped with it.
        QObject::connect(sink_, &QAudioSink::stateChanged, sink_, [this](QAudio::State state) {
            if (stateChanged) stateChanged(state, sink_->error());
        });
    }
    ~QtSoundOutput() override {
        // Silent at once, but deleted later: the sink's destructor lets the thread's events run, and a
        // play waiting among them would start inside this one and be overtaken by it.
        sink_->disconnect();
        sink_->stop();
        sink_->deleteLater();
    }
    int channels() const override { return channels_; }
    void start(QIODevice &source) override { sink_->start(&source); }

private:
    QAudioSink *sink_;
    int channels_;
};

QByteArray toStereo(const QByteArray &mono) {
    QByteArray stereo(mono.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < mono.size(); i += 2) {
        std::memcpy(stereo.data() + 2 * i, mono.constData() + i, 2);
        std::memcpy(stereo.data() + 2 * i + 2, mono.constData() + i, 2);
    }
    return stereo;
}

} // namespace

SoundOutputFactory defaultSoundOutputs() {
    return []() -> std::unique_ptr<SoundOutput> {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return nullptr;
        QAudioFormat format;
        format.setSampleRate(kOutputSampleRate);
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(1);
        if (!device.isFormatSupported(format)) format.setChannelCount(2);
        if (!device.isFormatSupported(format)) return nullptr;
        return std::make_unique<QtSoundOutput>(device, format);
    };
}

void PcmSource::setSound(QByteArray pcm, bool loop) {
    const QMutexLocker lock(&mutex_);
    pcm_ = std::move(pcm);
    loop_ = loop;
    position_ = 0;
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
    return maxSize;
}

SoundWorker::SoundWorker(SoundOutputFactory outputs) : outputs_(std::move(outputs)) {}

SoundWorker::~SoundWorker() {
    release();
}

void SoundWorker::play(const QByteArray &wav, bool loop) {
    if (failed_) release();
    const QByteArray pcm = converted(wav);
    if (pcm.isEmpty()) {
        source_.silence();
        return;
    }
    const bool opening = !output_;
    if (opening && !(output_ = openOutput())) return;
    // The source is set before a new stream starts pulling, so its first samples are the sound's.
    source_.setSound(output_->channels() == 1 ? pcm : toStereo(pcm), loop);
    if (opening) {
        // Unbuffered: a read-ahead of the device would hold samples of the sound before.
        source_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        output_->start(source_);
    }
}

std::unique_ptr<SoundOutput> SoundWorker::openOutput() {
    std::unique_ptr<SoundOutput> output = outputs_();
    if (!output) return nullptr;
    const unsigned opened = ++opened_;
    output->stateChanged = [this, opened](QAudio::State state, QAudio::Error error) {
        // Idle is no end, with an underrun or without: an output that ran dry because the machine or
        // the server held it up goes on where it was once it is fed again. Only an output that
        // stopped on a failure is given up; the next sound then opens a new one.
        if (state != QAudio::StoppedState || error == QAudio::NoError || error == QAudio::UnderrunError)
            return;
        failed_ = true;
        // Not inside the output's own signal, and not if a newer output has taken its place meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, opened] {
                if (opened_ == opened) release();
            },
            Qt::QueuedConnection);
    };
    return output;
}

void SoundWorker::stop() {
    release();
}

void SoundWorker::release() {
    output_.reset();
    failed_ = false;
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
