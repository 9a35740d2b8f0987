/*
 * Feeds the output stream from one held sound under a mutex: setSound swaps the sound and rewinds
 * it, readData hands out its bytes (wrapping for a loop) and pads with zeros, and silenceRead and
 * soundLeft let the player tell how much has played out.
 */
#include "platform/sound/sound_output.h"

#include <algorithm>
#include <cstring>

namespace tarvos::platform {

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

qint64 PcmSource::soundLeft() const {
    const QMutexLocker lock(&mutex_);
    if (pcm_.isEmpty()) return 0;
    if (loop_) return -1;
    return std::max<qint64>(0, pcm_.size() - position_);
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
    // Counting starts only after a real sound: a 10-byte sound read with maxSize 16 gives 10 sound
    // bytes, 6 zeros and a count of 6; with no sound set the count stays at the maximum.
    if (silenceRead_ < std::numeric_limits<qint64>::max()) silenceRead_ += maxSize - done;
    return maxSize;
}

} // namespace tarvos::platform
