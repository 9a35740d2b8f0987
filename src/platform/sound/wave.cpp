#include "platform/sound/wave.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarvos::platform {

namespace {

std::uint32_t le32(const char *p) {
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char *p) {
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint16_t(u[0] | u[1] << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

} // namespace

std::optional<WaveFormat> parseWave(const QByteArray &image) {
    const char *bytes = image.constData();
    const qsizetype size = image.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WaveFormat format;
    bool haveFormat = false;
    bool haveData = false;
    // The RIFF size field is not trusted: the chunks are walked up to the end of the image.
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const char *id = bytes + pos;
        const qsizetype length = le32(bytes + pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = std::min<qsizetype>(length, size - body);
        if (std::memcmp(id, "fmt ", 4) == 0 && available >= 16) {
            const std::uint16_t tag = le16(bytes + body);
            format.channels = le16(bytes + body + 2);
            format.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(bytes + body + 4), 1'000'000));
            format.bitsPerSample = le16(bytes + body + 14);
            bool pcm = tag == kFormatPcm;
            // The extensible form names its real format in the first two bytes of its sub-format GUID.
            if (tag == kFormatExtensible && available >= 26) pcm = le16(bytes + body + 24) == kFormatPcm;
            if (!pcm) return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
            format.dataOffset = body;
            format.dataBytes = available;
            haveData = true;
        }
        // Chunks are padded to an even length; a length that runs past the end ends the walk.
        const qsizetype next = body + length + (length & 1);
        if (next <= pos) break;
        pos = next;
    }
    if (!haveFormat || !haveData) return std::nullopt;
    if (format.channels < 1 || format.channels > 2) return std::nullopt;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return std::nullopt;
    if (format.sampleRate < 1000) return std::nullopt;
    return format;
}

QByteArray toOutputPcm(const QByteArray &image) {
    const auto format = parseWave(image);
    if (!format) return {};
    const int bytesPerSample = format->bitsPerSample / 8;
    const int frameBytes = bytesPerSample * format->channels;
    const qsizetype frames = format->dataBytes / frameBytes;
    if (frames == 0) return {};

    // Decoded to mono 16-bit first, then resampled.
    std::vector<std::int16_t> mono(static_cast<std::size_t>(frames));
    const auto *data = reinterpret_cast<const unsigned char *>(image.constData() + format->dataOffset);
    for (qsizetype f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < format->channels; ++c) {
            const unsigned char *s = data + f * frameBytes + c * bytesPerSample;
            sum += bytesPerSample == 1 ? (int(s[0]) - 128) * 256 : int(std::int16_t(s[0] | s[1] << 8));
        }
        mono[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(sum / format->channels);
    }

    const std::int64_t rate = format->sampleRate;
    const qsizetype outFrames = static_cast<qsizetype>(std::int64_t(frames) * kOutputSampleRate / rate);
    QByteArray out(outFrames * 2, Qt::Uninitialized);
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    // Position in source frames as a 32.32 fixed-point number, stepped on (a product would overflow for
    // long sounds); the step is rounded down, so the position never runs past the last source frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(rate) << 32) / kOutputSampleRate;
    std::uint64_t position = 0;
    const std::size_t last = mono.size() - 1;
    for (qsizetype i = 0; i < outFrames; ++i, position += step) {
        const std::size_t index = std::min<std::size_t>(position >> 32, last);
        const std::int64_t fraction = position & 0xFFFFFFFF;
        const int a = mono[index];
        const int b = index < last ? mono[index + 1] : a;
        const auto value = static_cast<std::int16_t>(a + ((b - a) * fraction >> 32));
        target[2 * i] = static_cast<unsigned char>(value & 0xFF);
        target[2 * i + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    }
    return out;
}

} // namespace tarvos::platform
