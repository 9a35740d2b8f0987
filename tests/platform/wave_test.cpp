/*
 * Tests parseWave and toOutputPcm on RIFF WAVE images built byte by byte. The helpers write
 * little-endian fields, wrap bodies into chunks padded to an even length, and assemble fmt and
 * data chunks into a RIFF image. parseWave reports the format plus the data chunk's offset and
 * length. toOutputPcm turns an image into 16-bit little-endian mono samples at kOutputSampleRate
 * and returns an empty array for anything it cannot play. The cases cover chunk order, truncation,
 * rejected formats, 8-bit offset, stereo mixing and linear resampling.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include <QtEndian>

#include "platform/sound/wave.h"

using tarvos::platform::kOutputSampleRate;
using tarvos::platform::parseWave;
using tarvos::platform::toOutputPcm;

namespace {

// Writes v as four little-endian bytes, as every RIFF size and rate field is stored.
QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(std::uint16_t v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray chunk(const char *id, const QByteArray &body) {
    // The length field holds the body size before padding. An odd body gets one zero pad byte so
    // the next chunk starts at an even offset.
    QByteArray c = QByteArray(id, 4) + le32(std::uint32_t(body.size())) + body;
    if (body.size() % 2) c += '\0';
    return c;
}
// Builds the 16-byte format body, where tag 1 is plain PCM. The block align and byte rate are
// derived from the arguments: stereo 16-bit at 44100 gives align 4 and 176400 bytes per second.
QByteArray fmtBody(int channels, int rate, int bits, std::uint16_t tag = 1) {
    const int align = channels * bits / 8;
    return le16(tag) + le16(std::uint16_t(channels)) + le32(std::uint32_t(rate)) +
           le32(std::uint32_t(rate * align)) + le16(std::uint16_t(align)) + le16(std::uint16_t(bits));
}
QByteArray riff(const QByteArray &chunks) {
    // The RIFF size counts the four-byte WAVE form type plus all chunks.
    return "RIFF" + le32(std::uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray wave(int channels, int rate, int bits, const QByteArray &samples) {
    return riff(chunk("fmt ", fmtBody(channels, rate, bits)) + chunk("data", samples));
}

std::vector<int> samplesOf(const QByteArray &pcm) {
    std::vector<int> out;
    // Reads the output as signed little-endian 16-bit samples and ignores a trailing odd byte.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        out.push_back(qFromLittleEndian<std::int16_t>(pcm.constData() + i));
    return out;
}

QByteArray pcm16(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += le16(std::uint16_t(std::int16_t(v)));
    return b;
}

TEST(WaveImage, ReadsTheFormatsOfTheGamesSounds) {
    struct Case {
        int rate, bits;
    };
    for (const Case c : {Case{11025, 8}, Case{12048, 8}, Case{11025, 16}, Case{22050, 16}}) {
        // Each case carries a tenth of a second of constant samples: rate/10 frames of bits/8
        // bytes each.
        const QByteArray samples(c.rate / 10 * c.bits / 8, '\x40');
        const auto format = parseWave(wave(1, c.rate, c.bits, samples));
        ASSERT_TRUE(format) << c.rate << "/" << c.bits;
        EXPECT_EQ(format->sampleRate, c.rate);
        EXPECT_EQ(format->bitsPerSample, c.bits);
        EXPECT_EQ(format->channels, 1);
        EXPECT_EQ(format->dataBytes, samples.size());
        // 0.1 s of sound is 0.1 s of output (to the whole output frame).
        const qsizetype frames = c.rate / 10;
        // Integer division floors the frame count at the output rate, and each output frame is two
        // bytes.
        EXPECT_EQ(toOutputPcm(wave(1, c.rate, c.bits, samples)).size(),
                  frames * kOutputSampleRate / c.rate * 2);
    }
}

// Chunks may come in any order, even data before fmt, and an odd chunk's pad byte must be skipped
// to reach the next one.
TEST(WaveImage, SkipsUnknownAndOddSizedChunksWherEverTheyStand) {
    const QByteArray data = pcm16({100, 200, 300});
    const QByteArray image = riff(chunk("LIST", "INFOabc") + chunk("data", data) + chunk("junk", "x") +
                                  chunk("fmt ", fmtBody(1, 44100, 16)) + chunk("fact", le32(3)));
    const auto format = parseWave(image);
    ASSERT_TRUE(format);
    EXPECT_EQ(image.mid(format->dataOffset, format->dataBytes), data);
    // The 11025 Hz case quadruples and the 22050 Hz tone doubles to 44100 samples, so the output
    // rate is 44100 and samples at that rate pass through unchanged.
    EXPECT_EQ(samplesOf(toOutputPcm(image)), (std::vector<int>{100, 200, 300}));
}

TEST(WaveImage, ATruncatedDataChunkPlaysWhatIsThere) {
    const QByteArray whole = wave(1, 44100, 16, pcm16({1, 2, 3, 4}));
    const QByteArray cut = whole.left(whole.size() - 3); // half a sample and one more gone
    // Of the 8 data bytes, 3 are cut. Two whole samples remain, and the lone byte left of the
    // third is dropped.
    EXPECT_EQ(samplesOf(toOutputPcm(cut)), (std::vector<int>{1, 2}));
    // A wrong RIFF size does not matter either.
    QByteArray lying = whole;
    // Bytes 4 to 7 are the RIFF size field. Playback follows the bytes actually present, so all
    // four samples still come out.
    lying.replace(4, 4, le32(0xFFFFFFFF));
    EXPECT_EQ(samplesOf(toOutputPcm(lying)), (std::vector<int>{1, 2, 3, 4}));
}

TEST(WaveImage, ImagesThatAreNotPlayablePcmGiveSilence) {
    const QByteArray samples = pcm16({1, 2});
    // Every entry must give empty output: nothing, a bare tag, zeros, missing chunks, non-PCM
    // tags, 24-bit or three-channel data, rate 0, no whole sample, a format body cut to 10 of its
    // 16 bytes, and a chunk length running past the image.
    const QByteArray cases[] = {
        {},
        QByteArray("RIFF"),
        QByteArray(64, '\0'),
        riff(chunk("data", samples)),                                           // no format
        riff(chunk("fmt ", fmtBody(1, 44100, 16))),                             // no data
        riff(chunk("fmt ", fmtBody(1, 44100, 16, 3)) + chunk("data", samples)), // floating point
        riff(chunk("fmt ", fmtBody(1, 44100, 16, 2)) + chunk("data", samples)), // ADPCM
        wave(1, 44100, 24, QByteArray(6, '\0')),
        wave(3, 44100, 16, QByteArray(12, '\0')),
        wave(1, 0, 16, samples),
        wave(1, 44100, 16, QByteArray()),
        wave(1, 44100, 16, QByteArray(1, '\x7f')), // not even one whole sample
        riff(chunk("fmt ", fmtBody(1, 44100, 16).left(10)) + chunk("data", samples)),
        "RIFF" + le32(100) + "WAVE" + "fmt " + le32(0x7FFFFFF0), // a chunk length running past the end
    };
    int i = 0;
    for (const QByteArray &image : cases)
        EXPECT_TRUE(toOutputPcm(image).isEmpty()) << "case " << i++;
}

TEST(WaveImage, EightBitSamplesAreUnsignedAroundTheMiddle) {
    QByteArray data;
    for (const unsigned char v : {0x80, 0x00, 0xFF, 0xC0})
        data += char(v);
    // 8-bit data is unsigned with 0x80 as silence. Each value has 0x80 subtracted and is scaled by
    // 256, so 0xC0 gives 64×256 = 16384 and 0xFF gives 127×256 = 32512.
    EXPECT_EQ(samplesOf(toOutputPcm(wave(1, 44100, 8, data))), (std::vector<int>{0, -32768, 32512, 16384}));
}

TEST(WaveImage, StereoIsMixedDownToMono) {
    // The two channels are averaged: (1000+3000)/2 = 2000, and two full-scale negatives stay
    // -32768 without overflowing.
    EXPECT_EQ(samplesOf(toOutputPcm(wave(2, 44100, 16, pcm16({1000, 3000, -32768, -32768})))),
              (std::vector<int>{2000, -32768}));
}

TEST(WaveImage, ResamplingInterpolatesBetweenNeighbours) {
    // 11025 Hz: every source sample becomes four output samples on a straight line to the next.
    const auto out = samplesOf(toOutputPcm(wave(1, 11025, 16, pcm16({0, 400, -400}))));
    // The last source sample has no following neighbour, so it is held for its four output
    // samples.
    EXPECT_EQ(out, (std::vector<int>{0, 100, 200, 300, 400, 200, 0, -200, -400, -400, -400, -400}));
}

TEST(WaveImage, AResampledToneKeepsItsPitchAndLevel) {
    // 1 s of 441 Hz at 22050 Hz: at 44100 Hz exactly 100 samples per period, peak near full scale.
    QByteArray data;
    // 22050 samples at 22050 Hz make one second, which holds 441 periods of the sine at amplitude
    // 30000.
    for (int i = 0; i < 22050; ++i)
        data +=
            le16(std::uint16_t(std::int16_t(std::lround(30000 * std::sin(2 * M_PI * 441 * i / 22050.0)))));
    const auto out = samplesOf(toOutputPcm(wave(1, 22050, 16, data)));
    ASSERT_EQ(out.size(), 44100u);
    int crossings = 0, peak = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        // One negative-to-non-negative step per period gives about 441 crossings, and the peak
        // shows interpolation kept the level within 1%.
        if (out[i - 1] < 0 && out[i] >= 0) ++crossings;
        peak = std::max(peak, std::abs(out[i]));
    }
    EXPECT_NEAR(crossings, 441, 1);
    EXPECT_NEAR(peak, 30000, 300);
}

} // namespace
