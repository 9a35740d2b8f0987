// A small additive synthesiser: tuned voices with envelopes, drum hits from a seeded noise source, a room
// reverb and the PCM WAVE writer. Everything is plain arithmetic on a fixed seed, so the same score gives
// the same bytes on every build.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace tarvos::assetgen {

// A mono signal, samples nominally in [-1, 1].
struct Signal {
    int rate = 11025;         // samples per second
    std::vector<double> data; // the samples
    bool circular = false;    // a loop: what runs past the end continues at the start

    Signal(int sampleRate, int samples, bool loop = false);
    double seconds() const { return static_cast<double>(data.size()) / rate; }
    void add(long index, double v); // adds one sample, wrapping on a loop and dropping outside otherwise
};

// Timbres of the tuned voices.
enum class Voice {
    Bell,    // struck metal, long ring
    Glock,   // small bright bell, short ring
    Brass,   // swelling harmonics, vibrato on held notes
    Lead,    // hollow square-like tone
    Bass,    // round low tone
    Pad,     // soft slow chord tone
    Marimba, // wooden mallet
};

// A tuned note: start and length in seconds, pitch as a MIDI note number.
struct Note {
    double start;
    double length;
    double pitch;
    Voice voice;
    double gain = 1.0;
};

double midiToHz(double pitch);

void addNote(Signal &s, const Note &n);

// A deterministic white-noise source (linear congruential, fixed seed).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next(); // uniform in [-1, 1)

private:
    std::uint32_t state_;
};

// Unpitched hits.
void addKick(Signal &s, double start, double gain);
void addSnare(Signal &s, double start, double gain, Noise &noise);
void addHat(Signal &s, double start, double gain, Noise &noise);
void addCymbal(Signal &s, double start, double length, double gain, Noise &noise);
void addCoin(Signal &s, double start, double pitch, double gain); // a coin dropping on a heap

// A small room: parallel combs into all-passes, mixed in at wet. On a circular signal the tail wraps.
void reverb(Signal &s, double wet, double roomSeconds = 0.04, double feedback = 0.78);

// Scales the signal so its largest magnitude is peak.
void normalise(Signal &s, double peak);

// Short fades at both ends, so that the sound starts and ends on silence without a click.
void fadeEdges(Signal &s, double inSeconds, double outSeconds);

// For a loop: pulls the few milliseconds around the seam smoothly down to silence, so that the last sample
// meets the first.
void closeSeam(Signal &s, double seconds);

// A whole WAVE file image: RIFF header, mono PCM, 8-bit unsigned or 16-bit signed.
QByteArray waveImage(const Signal &s, int bits);

} // namespace tarvos::assetgen
