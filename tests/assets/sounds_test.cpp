// The 27 built-in sounds: their form and length, clean ends and seams, and the character each one has.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include <QFile>

#include "assets/assets.h"
#include "assets/catalog.h"
#include "wave_reader.h"

namespace {

using tarvos::assets::kSounds;
using tarvos::assets::SoundEntry;
using tarvos::testing::readWave;
using tarvos::testing::Wave;

// Reads the sound with this id from the resources after init(). A file that cannot be opened
// yields an empty array, which readWave rejects.
QByteArray resource(int id) {
    tarvos::assets::init();
    QFile f(tarvos::assets::wavePath(id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sound that fails to parse becomes an empty Wave, so the checks below fail on their own values
// rather than dereferencing an empty optional.
Wave wave(int id) {
    const auto w = readWave(resource(id));
    return w ? *w : Wave{};
}

// Returns the largest absolute sample in [from, to), with to clamped to the sample count. An empty
// range gives 0.
double peak(const std::vector<double> &s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double m = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        m = std::max(m, std::abs(s[i]));
    return m;
}

class EverySound : public ::testing::TestWithParam<SoundEntry> {};

TEST_P(EverySound, HasItsFormAndLength) {
    const SoundEntry &e = GetParam();
    const auto w = readWave(resource(e.id));
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->format, 1);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->bits, e.bits);
    EXPECT_EQ(w->rate, e.rate);
    // The length is the sample count over the rate, so 22050 samples at 11025 Hz is 2 s, allowed
    // within 2 % of the catalogue's length.
    const double seconds = double(w->samples.size()) / w->rate;
    EXPECT_NEAR(seconds, e.milliseconds / 1000.0, 0.02 * e.milliseconds / 1000.0);
}

TEST_P(EverySound, IsAudibleWithoutClipping) {
    const Wave w = wave(GetParam().id);
    const double p = peak(w.samples);
    EXPECT_GT(p, 0.4);
    EXPECT_LT(p, 0.97);
}

TEST_P(EverySound, StartsAndEndsOnSilence) {
    // A sound cut off mid-swing clicks; a loop's seam is the same test, its last sample meeting its first.
    const Wave w = wave(GetParam().id);
    ASSERT_FALSE(w.samples.empty());
    // The tolerance is one step of an 8-bit sample or 64 steps of a 16-bit one. 8-bit silence sits
    // at 128 because those samples are stored unsigned.
    const int lsb = GetParam().bits == 8 ? 1 : 64;
    const int silence = GetParam().bits == 8 ? 128 : 0;
    EXPECT_LE(std::abs(w.raw.front() - silence), lsb);
    EXPECT_LE(std::abs(w.raw.back() - silence), lsb);
    // The last sample must also be near the first, so a looped sound has no jump at its seam.
    EXPECT_LE(std::abs(w.raw.back() - w.raw.front()), lsb);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EverySound, ::testing::ValuesIn(kSounds),
                         [](const auto &info) { return "RESOURCE_ID_" + std::to_string(info.param.id); });

TEST(Sounds, LoopedBackgroundsRunThroughTheirSeamWithoutAGap) {
    // The seam is closed by a dip of a few milliseconds only; the tune plays on both sides of it.
    for (int id : {124, 127}) {
        const Wave w = wave(id);
        const std::size_t n = w.samples.size();
        // Takes 50 ms of samples at each end. The tune must reach 0.05 in both, so any dip at the
        // seam has to be shorter than that window.
        const std::size_t window = std::size_t(0.05 * w.rate);
        EXPECT_GT(peak(w.samples, 0, window), 0.05) << id;
        EXPECT_GT(peak(w.samples, n - window, n), 0.05) << id;
    }
}

TEST(Sounds, WinJingleOneAndFourAreTheSameBytes) {
    EXPECT_FALSE(resource(101).isEmpty());
    EXPECT_EQ(resource(101), resource(104));
}

// The frequency between lo and hi Hz with the strongest component in the first seconds of s.
double dominantFrequency(const Wave &w, double seconds, double lo, double hi) {
    // Correlates the first n samples with a cosine and a sine at each frequency from lo to hi in 2
    // Hz steps, and keeps the frequency with the largest squared magnitude. A tie keeps the lower
    // frequency, and a silent input returns 0.
    const std::size_t n = std::min(w.samples.size(), std::size_t(seconds * w.rate));
    double best = 0, bestF = 0;
    for (double f = lo; f <= hi; f += 2.0) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * f * double(i) / w.rate;
            re += w.samples[i] * std::cos(a);
            im += w.samples[i] * std::sin(a);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            bestF = f;
        }
    }
    return bestF;
}

TEST(Sounds, LandingSoundsRiseInPitchFromReelOneToReelFive) {
    double previous = 0;
    for (int id = 118; id <= 122; ++id) {
        const double f = dominantFrequency(wave(id), 0.085, 300, 1500);
        // Each landing pitch must be more than 5 % above the previous one. The first only has to
        // exceed 0.
        EXPECT_GT(f, previous * 1.05) << id;
        previous = f;
    }
}

TEST(Sounds, TheReelClickIsShortAndDry) {
    const Wave w = wave(125);
    double total = 0, late = 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        total += w.samples[i] * w.samples[i];
        // Energy after the first 30 ms must stay under 1 % of the total, so the click has no
        // ringing tail.
        if (i > std::size_t(0.03 * w.rate)) late += w.samples[i] * w.samples[i];
    }
    EXPECT_LT(late, 0.01 * total);
}

TEST(Sounds, TheRefusalBuzzIsLow) {
    EXPECT_LT(dominantFrequency(wave(117), 0.2, 60, 1000), 200);
}

TEST(Sounds, TheDingIsBright) {
    EXPECT_GT(dominantFrequency(wave(126), 0.3, 200, 3000), 1000);
}

} // namespace
