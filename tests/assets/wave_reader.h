// Reads back a mono PCM WAVE image, as a test sees it.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>

namespace tarvos::testing {

struct Wave {
    int format = 0; // 1 for PCM
    int channels = 0;
    int rate = 0;                // samples per second
    int bits = 0;                // 8 or 16
    std::vector<double> samples; // scaled to [-1, 1], 0 is silence
    std::vector<int> raw;        // as stored: 0..255 for 8-bit, -32768..32767 for 16-bit
};

// The parsed image, or nothing when the RIFF structure is broken.
std::optional<Wave> readWave(const QByteArray &bytes);

} // namespace tarvos::testing
