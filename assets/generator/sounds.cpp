#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "assets/catalog.h"
#include "synth.h"

namespace tarvos::assetgen {

namespace {

// Semitone steps of the chords the tunes are built from, over their root.
constexpr std::initializer_list<int> kMajor{0, 4, 7};
constexpr std::initializer_list<int> kMinor{0, 3, 7};

Signal blank(const assets::SoundEntry &e) {
    return Signal(e.rate, assets::sampleCount(e), e.looped);
}

const assets::SoundEntry &entry(int id) {
    for (const auto &e : assets::kSounds)
        if (e.id == id) return e;
    return assets::kSounds.front();
}

void chord(Signal &s, double start, double length, int root, std::initializer_list<int> steps, Voice v,
           double gain) {
    for (int st : steps)
        addNote(s, {start, length, double(root + st), v, gain});
}

// An upward arpeggio over a chord: count notes, one every step seconds, climbing through the octaves.
double arpeggio(Signal &s, double start, double step, int root, std::initializer_list<int> steps, int count,
                Voice v, double gain) {
    const std::vector<int> tones(steps);
    for (int i = 0; i < count; ++i) {
        const int octave = i / int(tones.size());
        const int pitch = root + tones[std::size_t(i) % tones.size()] + 12 * octave;
        addNote(s, {start + i * step, step, double(pitch), v, gain});
    }
    return start + count * step;
}

void finish(Signal &s, double wet, double peak) {
    reverb(s, wet);
    normalise(s, peak);
    fadeEdges(s, 0.003, std::min(0.25, 0.2 * s.seconds()));
}

// The win jingles grow with the win class: level 1 is a chime of three bells, each level adds voices, drums,
// coins and phrases, and the longest are fanfares that climb in key.
Signal winJingle(const assets::SoundEntry &e, int level) {
    Signal s = blank(e);
    Noise noise(std::uint32_t(0x5eed0000u + unsigned(e.id)));
    const double len = s.seconds();
    const int root = 60 + (level * 5) % 12; // each class in its own key
    const double tail = std::min(1.4, 0.3 * len);
    if (level <= 3) {
        // Chimes: a bell arpeggio and a held top note.
        const int notes = 2 + level;
        const double step = level == 2 ? 0.075 : 0.11;
        const double end = arpeggio(s, 0.0, step, root + 12, kMajor, notes, Voice::Bell, 0.8);
        addNote(s, {end, 0.3, double(root + 24), Voice::Bell, 0.9});
        if (level == 3)
            for (int i = 0; i < 4; ++i)
                addCoin(s, end + 0.08 * i, 91.0 + 2 * (i % 3), 0.25);
        finish(s, 0.25, 0.85);
        return s;
    }
    const double beat = level < 6 ? 0.15 : level < 10 ? 0.16 : 0.17;
    const double body = len - tail;
    const bool brass = level >= 6;
    const bool drums = level >= 8;
    const bool coins = level >= 11;
    // Phrase k of a tune: four beats over I, IV, V, I in turn, the longest tunes rising a tone every four
    // phrases.
    const std::array<int, 4> progression{0, 5, 7, 0};
    const std::array<std::array<int, 4>, 4> melody{
        {{0, 4, 7, 12}, {12, 9, 5, 9}, {7, 11, 14, 11}, {12, 7, 4, 0}}};
    double t = 0.0;
    int phrase = 0;
    while (t + 4 * beat <= body - beat) {
        const int lift = (len > 10.0) ? 2 * (phrase / 4) : 0;
        const int r = root + lift + progression[std::size_t(phrase % 4)];
        const auto &m = melody[std::size_t(phrase % 4)];
        for (int i = 0; i < 4; ++i) {
            const double at = t + i * beat;
            const int pitch = root + lift + 12 + m[std::size_t(i)];
            addNote(s, {at, beat * 0.9, double(pitch), brass ? Voice::Brass : Voice::Lead, 0.55});
            addNote(s, {at, beat * 0.5, double(pitch + 12), Voice::Glock, 0.3});
            if (drums) (i % 2 == 0) ? addKick(s, at, 0.6) : addSnare(s, at, 0.35, noise);
            if (level >= 9) addHat(s, at + beat / 2, 0.2, noise);
        }
        addNote(s, {t, 4 * beat * 0.95, double(r - 12), Voice::Bass, 0.6});
        addNote(s, {t + 2 * beat, 2 * beat * 0.95, double(r - 5), Voice::Bass, 0.4});
        if (level >= 5) chord(s, t, 4 * beat, r, kMajor, Voice::Pad, 0.22);
        if (coins && phrase % 2 == 1)
            for (int i = 0; i < 6; ++i)
                addCoin(s, t + i * beat * 0.6, 88.0 + (i * 5) % 9, 0.22);
        t += 4 * beat;
        ++phrase;
    }
    // The closing chord rings into the tail.
    const int lift = (len > 10.0) ? 2 * (phrase / 4) : 0;
    const double hold = std::max(beat, len - t - 0.3);
    chord(s, t, hold * 0.6, root + lift + 12, kMajor, brass ? Voice::Brass : Voice::Bell, 0.45);
    chord(s, t, 0.0, root + lift + 24, kMajor, Voice::Bell, 0.35);
    addNote(s, {t, hold * 0.6, double(root + lift - 12), Voice::Bass, 0.6});
    if (drums) {
        addKick(s, t, 0.7);
        addCymbal(s, t, std::min(1.5, hold), 0.35, noise);
    }
    if (coins)
        for (int i = 0; i < 10; ++i)
            addCoin(s, t + 0.07 * i, 86.0 + (i * 7) % 12, 0.2);
    finish(s, 0.3, 0.9);
    return s;
}

// The refused bet: a short low buzz.
Signal buzz(const assets::SoundEntry &e) {
    Signal s = blank(e);
    const double f = 98.0;
    for (std::size_t i = 0; i < s.data.size(); ++i) {
        const double t = double(i) / s.rate;
        double v = 0.0;
        for (int n = 1; n * f < 0.45 * s.rate; ++n)
            v += std::sin(2.0 * 3.14159265358979323846 * n * f * t) / n;
        const double wobble = 0.75 + 0.25 * std::sin(2.0 * 3.14159265358979323846 * 30.0 * t);
        s.data[i] = v * wobble;
    }
    normalise(s, 0.8);
    fadeEdges(s, 0.008, 0.04);
    return s;
}

// A reel comes to rest on a scatter or wild: a thud under a rising two-bell call, higher for each reel.
Signal landing(const assets::SoundEntry &e, int reel) {
    Signal s = blank(e);
    constexpr std::array<int, 5> pitches{72, 74, 76, 79, 81};
    const int p = pitches[std::size_t(reel - 1)];
    addKick(s, 0.0, 0.5);
    addNote(s, {0.0, 0.0, double(p), Voice::Bell, 0.7});
    addNote(s, {0.09, 0.0, double(p + 7), Voice::Bell, 0.6});
    addNote(s, {0.18, 0.0, double(p + 12), Voice::Glock, 0.4});
    finish(s, 0.2, 0.85);
    return s;
}

// Each reel coming to rest: a short dry click.
Signal click(const assets::SoundEntry &e) {
    Signal s = blank(e);
    Noise noise(0xc11cu);
    for (std::size_t i = 0; i < s.data.size(); ++i) {
        const double t = double(i) / s.rate;
        const double snap = noise.next() * std::exp(-t / 0.0015);
        const double body = std::sin(2.0 * 3.14159265358979323846 * 1900.0 * t) * std::exp(-t / 0.004) +
                            0.6 * std::sin(2.0 * 3.14159265358979323846 * 520.0 * t) * std::exp(-t / 0.012);
        s.data[i] = 0.6 * snap + body;
    }
    normalise(s, 0.8);
    fadeEdges(s, 0.0003, 0.02);
    return s;
}

// The award of free games: a rising brass call over a drum roll, bells and a crash.
Signal award(const assets::SoundEntry &e) {
    Signal s = blank(e);
    Noise noise(0xa3a2du);
    const int r = 67; // G
    const double beat = 0.13;
    const std::array<int, 7> call{0, 5, 9, 12, 9, 12, 16};
    for (std::size_t i = 0; i < call.size(); ++i)
        addNote(s, {i * beat, beat * 0.9, double(r - 7 + call[i]), Voice::Brass, 0.6});
    for (int i = 0; i < 7; ++i)
        addSnare(s, i * beat, 0.15 + 0.04 * i, noise);
    const double t = call.size() * beat;
    chord(s, t, 1.2, r + 5, kMajor, Voice::Brass, 0.45);
    arpeggio(s, t, 0.06, r + 17, kMajor, 8, Voice::Glock, 0.35);
    addNote(s, {t, 1.2, double(r - 19), Voice::Bass, 0.6});
    addKick(s, t, 0.8);
    addCymbal(s, t, 1.8, 0.4, noise);
    finish(s, 0.3, 0.9);
    return s;
}

// A background tune of the free games, bar after bar over a chord progression, ending where it starts so
// that it loops without a seam.
Signal background(const assets::SoundEntry &e, int key, std::initializer_list<int> roots, bool minor,
                  int bars, Voice arp, std::uint32_t seed) {
    Signal s = blank(e);
    Noise noise(seed);
    const std::vector<int> progression(roots);
    const double bar = s.seconds() / bars;
    const double beat = bar / 4;
    const int barsPerChord = bars / int(progression.size()) >= 2 ? 2 : 1;
    for (int b = 0; b < bars; ++b) {
        const double t = b * bar;
        const std::size_t ci = std::size_t(b / barsPerChord) % progression.size();
        const int r = key + progression[ci];
        const bool chordMinor = minor ? (progression[ci] == 0 || progression[ci] == 9) : progression[ci] == 9;
        const auto steps = chordMinor ? kMinor : kMajor;
        chord(s, t, bar * 0.98, r, steps, Voice::Pad, 0.22);
        addNote(s, {t, beat * 1.8, double(r - 12), Voice::Bass, 0.55});
        addNote(s, {t + 2 * beat, beat * 1.8, double(r - 5), Voice::Bass, 0.45});
        // Eighth-note arpeggio, turning down again in the second half of the bar.
        const std::vector<int> tones(steps);
        for (int i = 0; i < 8; ++i) {
            const int k = i < 4 ? i : 7 - i;
            const int pitch = r + 12 + tones[std::size_t(k) % 3] + (k == 3 ? 12 : 0);
            addNote(s, {t + i * beat / 2, beat / 2, double(pitch), arp, i % 2 ? 0.22 : 0.3});
        }
        // A melody bell on the first beat of every other bar.
        if (b % 2 == 0)
            addNote(s, {t, beat, double(r + 24 + tones[std::size_t(b / 2) % 3]), Voice::Bell, 0.25});
        for (int i = 0; i < 4; ++i)
            addHat(s, t + i * beat + beat / 2, 0.12, noise);
        addKick(s, t, 0.3);
    }
    reverb(s, 0.3);
    normalise(s, 0.8);
    closeSeam(s, 0.004);
    return s;
}

// The bright ding of the start, the exit, the dialogs and the card draws.
Signal ding(const assets::SoundEntry &e) {
    Signal s = blank(e);
    addNote(s, {0.0, 0.0, 88.0, Voice::Bell, 0.8});
    addNote(s, {0.0, 0.0, 100.0, Voice::Glock, 0.3});
    finish(s, 0.2, 0.85);
    return s;
}

} // namespace

QByteArray soundImage(int id) {
    const assets::SoundEntry &e = entry(id);
    // Win classes in the order of the jingle table; 104 is the same sound as 101.
    constexpr std::array<int, 16> jingles{101, 102, 103, 101, 105, 106, 107, 108,
                                          109, 110, 111, 112, 113, 114, 115, 116};
    Signal s(e.rate, 0);
    if (id >= 101 && id <= 116) {
        const int base = jingles[std::size_t(id - 101)];
        const auto &be = entry(base);
        int level = 0;
        for (int k : {101, 102, 103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116}) {
            ++level;
            if (k == base) break;
        }
        s = winJingle(be, level);
    } else if (id == 117) {
        s = buzz(e);
    } else if (id >= 118 && id <= 122) {
        s = landing(e, id - 117);
    } else if (id == 123) {
        s = award(e);
    } else if (id == 124) {
        s = background(e, 57, {0, 8, 3, 10}, true, 16, Voice::Marimba, 0x124u);
    } else if (id == 125) {
        s = click(e);
    } else if (id == 126) {
        s = ding(e);
    } else if (id == 127) {
        s = background(e, 60, {0, 9, 5, 7}, false, 8, Voice::Glock, 0x127u);
    }
    return waveImage(s, e.bits);
}

} // namespace tarvos::assetgen
