// Reading RIFF/WAVE images and turning their samples into the one format the sound output plays.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>

namespace tarvos::platform {

// Every sound is played as 16-bit signed mono at this rate, whatever its own form.
constexpr int kOutputSampleRate = 44100;

struct WaveFormat {
    int channels = 0;         // 1 mono, 2 stereo
    int sampleRate = 0;       // frames per second
    int bitsPerSample = 0;    // 8 (unsigned) or 16 (signed, little-endian)
    qsizetype dataOffset = 0; // first byte of the samples in the image
    qsizetype dataBytes = 0;  // sample bytes present (a truncated image gives what is there)
};

// The PCM format and sample data of a WAVE image, or none when it is not one this game can play.
// Unknown chunks are skipped; a data chunk that claims more bytes than the image holds is cut to
// what is there.
std::optional<WaveFormat> parseWave(const QByteArray &image);

// The samples of a WAVE image as 16-bit signed little-endian mono at kOutputSampleRate, resampled
// linearly (stereo is mixed down). Empty when the image cannot be played or holds no samples.
QByteArray toOutputPcm(const QByteArray &image);

} // namespace tarvos::platform
