/*
 * Synthesises mono sounds into Signal buffers of double samples and writes them out as PCM WAVE
 * data. Notes are summed from additive partials shaped by per-voice envelopes, and drums and coins
 * are built from sine sweeps and the Noise generator. All of them add into the buffer through
 * Signal::add, which wraps indices on a looping signal so that tails run into its start. The sound
 * builders then apply reverb, normalise and either fadeEdges or closeSeam, in that order, before
 * waveImage clamps each sample to plus or minus 1 and writes the bytes. Noise is deterministic
 * from its seed, so each draw from a shared generator changes the noise of every later draw.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QtEndian>

namespace tarvos::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One partial of a voice: frequency ratio, level and how fast it dies away (multiplies the voice's decay).
struct Partial {
    double ratio;
    double level;
    double decay;
};

// A non-zero decay marks a struck voice, which ignores sustain; a held voice ignores the partials'
// decay factors.
struct Timbre {
    std::vector<Partial> partials;
    double attack;  // seconds to full level
    double decay;   // seconds for a struck voice to fall to 1/e; 0 for a held voice
    double sustain; // held level of a held voice
    double release; // seconds to silence after the note ends
    double vibrato; // depth as a fraction of the frequency
};

// Partial n has ratio n, level 1/n^slope and a decay factor that grows by 15% per step. With slope
// 1.1 the third harmonic's level is about 0.30 and its factor is 1.3.
std::vector<Partial> harmonics(int count, double slope, double decay = 1.0) {
    std::vector<Partial> p;
    for (int n = 1; n <= count; ++n)
        p.push_back({double(n), 1.0 / std::pow(double(n), slope), decay * (1.0 + 0.15 * (n - 1))});
    return p;
}

// Bell, Glock, Bass and Marimba are struck (decay > 0); Brass, Lead and Pad are held, with a
// sustain and a little vibrato. An unlisted voice gets an empty Timbre, which addNote turns into
// silence.
Timbre timbre(Voice v) {
    switch (v) {
    case Voice::Bell:
        return {{{1.0, 1.0, 1.0}, {2.0, 0.55, 1.6}, {3.0, 0.3, 2.2}, {4.16, 0.22, 3.0}, {5.43, 0.12, 4.0}},
                0.002,
                0.55,
                0.0,
                0.05,
                0.0};
    case Voice::Glock:
        return {{{1.0, 1.0, 1.0}, {2.76, 0.35, 2.0}, {5.4, 0.15, 3.5}}, 0.001, 0.22, 0.0, 0.03, 0.0};
    case Voice::Brass:
        return {harmonics(9, 1.1), 0.035, 0.0, 0.85, 0.09, 0.006};
    case Voice::Lead: {
        // The odd harmonics 1 to 9 at 1/n give a square-like spectrum, plus a weak second
        // harmonic.
        std::vector<Partial> odd;
        for (int n = 1; n <= 9; n += 2)
            odd.push_back({double(n), 1.0 / n, 1.0});
        odd.push_back({2.0, 0.15, 1.0});
        return {odd, 0.008, 0.0, 0.7, 0.06, 0.004};
    }
    case Voice::Bass:
        return {{{1.0, 1.0, 1.0}, {2.0, 0.45, 1.5}, {3.0, 0.18, 2.0}}, 0.004, 0.45, 0.0, 0.06, 0.0};
    case Voice::Pad:
        return {harmonics(6, 1.6), 0.18, 0.0, 0.8, 0.35, 0.003};
    case Voice::Marimba:
        return {{{1.0, 1.0, 1.0}, {3.93, 0.3, 3.0}, {9.2, 0.08, 5.0}}, 0.0015, 0.2, 0.0, 0.03, 0.0};
    }
    return {};
}

} // namespace

Signal::Signal(int sampleRate, int samples, bool loop)
    : rate(sampleRate), data(static_cast<std::size_t>(samples), 0.0), circular(loop) {}

void Signal::add(long index, double v) {
    const long n = static_cast<long>(data.size());
    if (circular) {
        // C++ % keeps the sign of the dividend, so a negative remainder is shifted up. With 100
        // samples, -3 becomes 97 and 205 becomes 5. A one-shot signal drops writes outside the
        // buffer.
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    data[static_cast<std::size_t>(index)] += v;
}

// Equal-tempered pitch with MIDI 69 at 440 Hz: 60 gives about 261.6 Hz and 81 gives 880 Hz.
double midiToHz(double pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

void addNote(Signal &s, const Note &n) {
    const Timbre t = timbre(n.voice);
    const double f0 = midiToHz(n.pitch);
    const double nyquist = 0.45 * s.rate;
    const bool struck = t.decay > 0.0;
    // A struck voice rings out for several decay times; a held one lasts its length plus the release.
    const double span = struck ? std::max(n.length, 0.0) + 6.0 * t.decay + t.release : n.length + t.release;
    // For example, a Bell note of length 0 lasts 6 x 0.55 + 0.05 = 3.35 s, and a Brass note of 0.5
    // s lasts 0.59 s.
    const long first = std::lround(n.start * s.rate);
    const long count = std::lround(span * s.rate);
    // Only partials below 0.45 of the sample rate are summed here and later played, which keeps
    // them from aliasing. Dividing by the sum of their levels lets gain, not the number of
    // partials, set the loudness. With no audible partial the note is skipped.
    double norm = 0.0;
    for (const Partial &p : t.partials)
        if (f0 * p.ratio < nyquist) norm += p.level;
    if (norm <= 0.0) return;
    std::vector<double> phase(t.partials.size(), 0.0);
    for (long i = 0; i < count; ++i) {
        const double time = double(i) / s.rate;
        // Held voices ramp up over the attack, fall from 1 to the sustain with a 0.08 s time
        // constant, and fade out linearly over the release once the length has passed. Struck
        // voices decay per partial below and fade out linearly only after six decay times.
        double env = time < t.attack ? time / t.attack : 1.0;
        if (!struck) {
            env *= t.sustain + (1.0 - t.sustain) * std::exp(-(time - t.attack) / 0.08);
            if (time > n.length) env *= std::max(0.0, 1.0 - (time - n.length) / t.release);
        } else if (time > n.length + 6.0 * t.decay) {
            env *= std::max(0.0, 1.0 - (time - n.length - 6.0 * t.decay) / t.release);
        }
        // Vibrato only on held notes, after the note has settled.
        const double vib = time > 0.15 ? 1.0 + t.vibrato * std::sin(2.0 * kPi * 5.5 * time) : 1.0;
        double v = 0.0;
        for (std::size_t k = 0; k < t.partials.size(); ++k) {
            const Partial &p = t.partials[k];
            const double f = f0 * p.ratio * vib;
            if (f0 * p.ratio >= nyquist) continue;
            // Phase is accumulated sample by sample rather than computed from f x t, so the
            // vibrato bends the pitch without jumps in the waveform.
            phase[k] += 2.0 * kPi * f / s.rate;
            double level = p.level;
            // Each struck partial decays with its own time constant, t.decay / p.decay; a Bell's
            // second partial (factor 1.6) is at e^-1.6, about 0.2, after 0.55 s. Brass harmonics
            // from the fourth on ramp in over 0.02 x k seconds, which is 0.16 s for k = 8.
            if (struck)
                level *= std::exp(-time * p.decay / t.decay);
            else if (n.voice == Voice::Brass && k > 2)
                level *= std::min(1.0, time / (0.02 * double(k))); // upper harmonics swell in
            v += level * std::sin(phase[k]);
        }
        // first + i may run past the end: a loop wraps it to the start, and a one-shot drops it.
        s.add(first + i, n.gain * env * v / norm);
    }
}

double Noise::next() {
    // A linear congruential step. With a 32-bit state, the top 24 bits divided by 2^23, minus one,
    // give values in [-1, 1), and the same seed always yields the same sequence.
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1u << 23) - 1.0;
}

void addKick(Signal &s, double start, double gain) {
    const long first = std::lround(start * s.rate);
    const long count = std::lround(0.25 * s.rate);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        // The pitch falls from 130 Hz towards 45 Hz with a 30 ms time constant while the level
        // decays over 90 ms; the phase is integrated because the frequency keeps changing.
        const double f = 45.0 + 85.0 * std::exp(-t / 0.03);
        phase += 2.0 * kPi * f / s.rate;
        s.add(first + i, gain * std::exp(-t / 0.09) * std::sin(phase));
    }
}

void addSnare(Signal &s, double start, double gain, Noise &noise) {
    const long first = std::lround(start * s.rate);
    const long count = std::lround(0.2 * s.rate);
    double last = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        // The shared noise is advanced by one value per sample, so each snare takes 0.2 s worth
        // from the generator.
        const double white = noise.next();
        const double bright = white - 0.6 * last; // tilts the noise towards the top
        last = white;
        const double tone = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.04);
        s.add(first + i, gain * (0.7 * bright * std::exp(-t / 0.06) + 0.5 * tone));
    }
}

void addHat(Signal &s, double start, double gain, Noise &noise) {
    const long first = std::lround(start * s.rate);
    const long count = std::lround(0.06 * s.rate);
    double last = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        const double white = noise.next();
        // The plain difference of successive noise values cuts the lows hardest, making this the
        // brightest of the noise drums; it dies with a 12 ms time constant.
        s.add(first + i, gain * (white - last) * 0.5 * std::exp(-t / 0.012));
        last = white;
    }
}

void addCymbal(Signal &s, double start, double length, double gain, Noise &noise) {
    const long first = std::lround(start * s.rate);
    const long count = std::lround(length * s.rate);
    double last = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        const double white = noise.next();
        // The linear fade brings the cymbal to zero exactly at its length; a length of 0 draws
        // nothing.
        const double fade = std::max(0.0, 1.0 - t / length);
        s.add(first + i, gain * (white - 0.8 * last) * 0.5 * std::exp(-t / (0.3 * length)) * fade);
        last = white;
    }
}

void addCoin(Signal &s, double start, double pitch, double gain) {
    // Two bright inharmonic rings a few milliseconds apart: the coin and its bounce.
    addNote(s, {start, 0.0, pitch, Voice::Glock, gain});
    // 4.7 semitones is not a whole step, so the bounce lies off the tempered scale; it comes 45 ms
    // later at half the gain.
    addNote(s, {start + 0.045, 0.0, pitch + 4.7, Voice::Glock, 0.5 * gain});
}

// Four damped feedback combs with delays of roomSeconds x 1 to 1.41 are averaged, then passed
// through allpasses of 5 and 1.7 ms with coefficient 0.7, and the result is added to the dry
// signal scaled by wet. The damping filter has unity gain at low frequencies, so feedback must
// stay below 1 for the echoes to die away.
void reverb(Signal &s, double wet, double roomSeconds, double feedback) {
    const std::array<double, 4> combScale{1.0, 1.13, 1.27, 1.41};
    const std::array<double, 2> allpassSeconds{0.005, 0.0017};
    const std::size_t n = s.data.size();
    // An empty signal is left as it is. Every delay line has at least one slot, so the position
    // modulo never divides by zero.
    if (n == 0) return;
    // The input is read from this copy on both passes, so a loop's second pass feeds in the
    // original samples while the delay lines already hold the tail of the first pass.
    const std::vector<double> dry = s.data;
    std::vector<double> out(n, 0.0);
    std::vector<std::vector<double>> combs;
    for (double k : combScale)
        combs.emplace_back(std::max<std::size_t>(1, std::size_t(std::lround(roomSeconds * k * s.rate))), 0.0);
    std::vector<std::vector<double>> allpasses;
    for (double a : allpassSeconds)
        allpasses.emplace_back(std::max<std::size_t>(1, std::size_t(std::lround(a * s.rate))), 0.0);
    std::vector<std::size_t> combPos(combs.size(), 0), apPos(allpasses.size(), 0);
    std::vector<double> damp(combs.size(), 0.0);
    // A loop runs through twice so that its tail has settled and wraps into the start; a one-shot runs once
    // and lets the tail fall off its end.
    const int passes = s.circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const double x = dry[i];
            double acc = 0.0;
            for (std::size_t c = 0; c < combs.size(); ++c) {
                double &slot = combs[c][combPos[c]];
                const double y = slot;
                damp[c] = 0.7 * y + 0.3 * damp[c]; // soft highs die faster, as in a room
                slot = x + feedback * damp[c];
                combPos[c] = (combPos[c] + 1) % combs[c].size();
                acc += y;
            }
            acc *= 0.25;
            for (std::size_t a = 0; a < allpasses.size(); ++a) {
                double &slot = allpasses[a][apPos[a]];
                const double buffered = slot;
                const double y = -0.7 * acc + buffered;
                slot = acc + 0.7 * y;
                apPos[a] = (apPos[a] + 1) % allpasses[a].size();
                acc = y;
            }
            // Only the last pass is written out; the first pass of a loop just fills the delay
            // lines.
            if (pass == passes - 1) out[i] = x + wet * acc;
        }
    }
    s.data = out;
}

void normalise(Signal &s, double peak) {
    double most = 0.0;
    for (double v : s.data)
        most = std::max(most, std::abs(v));
    if (most <= 0.0) return;
    // For example, a largest magnitude of 2.5 with peak 0.85 scales every sample by 0.34.
    const double k = peak / most;
    for (double &v : s.data)
        v *= k;
}

void fadeEdges(Signal &s, double inSeconds, double outSeconds) {
    const long n = static_cast<long>(s.data.size());
    // Ramp lengths are capped at the signal's length. The fade-in starts at exactly zero and the
    // fade-out ends at exactly zero on the last sample; at 22050 Hz, 3 ms is 66 samples.
    const long in = std::min(n, std::lround(inSeconds * s.rate));
    const long out = std::min(n, std::lround(outSeconds * s.rate));
    for (long i = 0; i < in; ++i)
        s.data[std::size_t(i)] *= double(i) / in;
    for (long i = 0; i < out; ++i)
        s.data[std::size_t(n - 1 - i)] *= double(i) / out;
}

void closeSeam(Signal &s, double seconds) {
    const long n = static_cast<long>(s.data.size());
    // w is at most half the signal, so the two ramps never overlap. The first and last samples
    // both become zero, so the loop joins at silence; when w is 0 nothing changes.
    const long w = std::min(n / 2, std::lround(seconds * s.rate));
    for (long i = 0; i < w; ++i) {
        // Half a raised cosine on each side of the seam: zero at the seam, one at w samples away.
        const double g = 0.5 - 0.5 * std::cos(kPi * double(i) / w);
        s.data[std::size_t(i)] *= g;
        s.data[std::size_t(n - 1 - i)] *= g;
    }
}

QByteArray waveImage(const Signal &s, int bits) {
    const int bytesPerSample = bits / 8;
    const quint32 dataBytes = quint32(s.data.size()) * quint32(bytesPerSample);
    // A pad byte arises only for an odd number of 8-bit samples.
    const quint32 pad = dataBytes % 2; // RIFF chunks are word-aligned
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // The header is 44 bytes. The RIFF size counts everything after its first 8 bytes, pad
    // included; the 16-byte fmt chunk declares PCM mono, a byte rate of rate x bytes per sample
    // and a block align of one sample. The data chunk's size leaves out the pad byte.
    u32(4 + 8 + 16 + 8 + dataBytes + pad);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(s.rate));
    u32(quint32(s.rate * bytesPerSample));
    u16(quint16(bytesPerSample));
    u16(quint16(bits));
    out.append("data", 4);
    u32(dataBytes);
    for (double v : s.data) {
        const double c = std::clamp(v, -1.0, 1.0);
        // 8-bit samples are unsigned around 128 (-1 becomes 1 and 1 becomes 255); any other bit
        // depth is written as 16-bit signed little-endian, where plus or minus 1 becomes plus or
        // minus 32767.
        if (bits == 8) {
            out.append(char(quint8(std::lround(128.0 + 127.0 * c))));
        } else {
            u16(quint16(qint16(std::lround(32767.0 * c))));
        }
    }
    if (pad) out.append('\0');
    return out;
}

} // namespace tarvos::assetgen
