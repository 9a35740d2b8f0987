// Reads a recording of the game's sound (16-bit mono at 44100 Hz, as parec records the null sink's
// monitor) and prints, in time order, where each built-in sound begins heard from its first sample,
// and where any sound begins after a stretch of silence; a beginning of the second kind without one
// of the first is a sound whose start was lost.
//
// With --gaps it follows each built-in sound heard from its start, sample by sample, and tells how
// it went on: to its end, cut off by the next sound, ended in silence, or broken by a stretch of
// silence after which it goes on (a gap, as a stream that ran dry leaves); a looped sound is followed
// round and round. The last line sums the gaps up.
//
// With --pcm NUMBER it writes the samples of sound<NUMBER> in that form to its standard output, for a
// yardstick to play.
//
// Usage: tarvos-sound-onsets [--gaps] RECORDING | --pcm NUMBER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include "common/usage.h"
#include "platform/sound/wave.h"
#include "system_env.h"
#include "window/sounds.h"

namespace {

constexpr double kRate = 44100;
// Samples of a sound and of its recording agree this closely (the null sink passes them unchanged).
constexpr int kTolerance = 64;

constexpr char kUsage[] =
    "usage: tarvos-sound-onsets [--gaps] RECORDING | --pcm NUMBER\n"
    "  RECORDING  16-bit mono at 44100 Hz, e.g. parec --format=s16le --rate=44100 --channels=1\n"
    "  --gaps     also follow each sound heard and report the gaps inside it\n"
    "  --pcm      write the samples of a built-in sound in that form to stdout\n";

struct Samples {
    const QByteArray &bytes;
    qsizetype size() const { return bytes.size() / 2; }
    int operator[](qsizetype i) const { return qFromLittleEndian<std::int16_t>(bytes.constData() + 2 * i); }
};

struct Sound {
    int number;
    QString name;
    QByteArray pcm;
    bool loops;
};

struct Onset {
    qsizetype at;
    const Sound *sound;
};

// How a sound heard from its start went on.
struct Followed {
    qsizetype heard = 0;              // samples of the sound heard (gaps not counted)
    qsizetype end = 0;                // where in the recording it ended
    std::vector<qsizetype> gapAt;     // where a gap began
    std::vector<qsizetype> gapLength; // and its length
    const char *ending = "sounding as the recording ends";
};

bool agree(const Samples &rec, qsizetype r, const Samples &pcm, qsizetype i, qsizetype n, bool loops) {
    for (qsizetype k = 0; k < n; ++k) {
        if (r + k >= rec.size()) return false;
        qsizetype j = i + k;
        if (j >= pcm.size()) {
            if (!loops) return false;
            j %= pcm.size();
        }
        if (std::abs(rec[r + k] - pcm[j]) > kTolerance) return false;
    }
    return true;
}

// Follows sound from its onset at `at` up to where it ends; starts holds where every sound heard begins,
// in order (a loop's own rounds among them).
Followed follow(const Samples &rec, const Sound &sound, qsizetype at, const std::vector<qsizetype> &starts) {
    const Samples pcm{sound.pcm};
    Followed f;
    qsizetype r = at, i = 0;
    while (r < rec.size()) {
        if (!sound.loops && i >= pcm.size()) {
            f.ending = "to its end";
            break;
        }
        if (sound.loops && i >= pcm.size()) i = 0;
        if (std::abs(rec[r] - pcm[i]) <= kTolerance) {
            ++r;
            ++i;
            ++f.heard;
            continue;
        }
        // Where the next sound begins, from about here on: its first samples may agree with this one.
        const auto next = std::lower_bound(starts.begin(), starts.end(), std::max(at + 1, r - 100));
        const qsizetype limit = next == starts.end() ? rec.size() : *next;
        if (r >= limit - 2) {
            f.ending = "cut off by the next sound";
            r = limit;
            break;
        }
        // A stretch of silence in the recording where the sound is not silent: a gap, if the sound
        // goes on after it, where it stopped or as far on as the silence lasted. The silence may have
        // begun a little earlier, where the sound itself was nearly silent.
        qsizetype from = r;
        while (from > at && std::abs(rec[from - 1]) <= 2)
            --from;
        const qsizetype stopped = i - (r - from);
        qsizetype quiet = r;
        while (quiet < rec.size() && quiet < limit && std::abs(rec[quiet]) <= 2)
            ++quiet;
        const qsizetype silence = quiet - from;
        bool resumed = false;
        if (silence >= 22 && quiet < limit) {
            constexpr qsizetype kCheck = 220;
            for (qsizetype j = std::max<qsizetype>(0, stopped - 50); j <= stopped + silence + 50 && !resumed;
                 ++j)
                if (agree(rec, quiet, pcm, j, kCheck, sound.loops)) {
                    f.gapAt.push_back(from);
                    f.gapLength.push_back(silence);
                    r = quiet;
                    i = j;
                    resumed = true;
                }
        }
        if (resumed) continue;
        f.ending = silence >= 22 ? "ended in silence" : "broken off";
        break;
    }
    f.end = r;
    return f;
}

double seconds(qsizetype samples) {
    return double(samples) / kRate;
}

} // namespace

int main(int argc, char **argv) {
    tarvos::bench::answerHelp(argc, argv, kUsage);
    QCoreApplication app(argc, argv);
    bool gaps = false;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pcm") == 0 && i + 1 < argc) {
            const QByteArray pcm =
                tarvos::platform::toOutputPcm(tarvos::SoundTable::readResource(std::atoi(argv[i + 1])));
            if (pcm.isEmpty()) {
                std::fprintf(stderr, "tarvos-sound-onsets: no built-in sound %s\n", argv[i + 1]);
                return 2;
            }
            std::fwrite(pcm.constData(), 1, std::size_t(pcm.size()), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--gaps") == 0) {
            gaps = true;
        } else if (argv[i][0] != '-' && !path) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "tarvos-sound-onsets: unknown argument %s\n", argv[i]);
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!path) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tarvos-sound-onsets: cannot read %s\n", path);
        return 2;
    }
    const QByteArray recording = file.readAll();
    const Samples rec{recording};

    std::vector<Sound> sounds;
    for (int number = tarvos::SoundTable::kFirst; number <= tarvos::SoundTable::kLast; ++number) {
        // sound101 and sound104 are the same sound: told once, as both.
        if (number == 104) continue;
        sounds.push_back(
            {number, number == 101 ? QStringLiteral("sound101/104") : QStringLiteral("sound%1").arg(number),
             tarvos::platform::toOutputPcm(tarvos::SoundTable::readResource(number)),
             tarvos::SoundTable::loops(number)});
    }
    std::vector<Onset> onsets;
    std::multimap<qsizetype, QString> events;
    for (const Sound &sound : sounds)
        for (const qsizetype at : tarvos::systemtest::startsOf(sound.pcm, recording)) {
            onsets.push_back({at, &sound});
            events.emplace(at, sound.name);
        }
    std::sort(onsets.begin(), onsets.end(), [](const Onset &a, const Onset &b) { return a.at < b.at; });
    // Any sound: a 10 ms window louder than near silence after 50 ms of near silence.
    constexpr qsizetype kWindow = 441;
    int quiet = 5;
    for (qsizetype w = 0; (w + 1) * kWindow <= rec.size(); ++w) {
        int peak = 0;
        for (qsizetype i = w * kWindow; i < (w + 1) * kWindow; ++i)
            peak = std::max(peak, std::abs(rec[i]));
        if (peak > 300) {
            if (quiet >= 5) events.emplace(w * kWindow, QStringLiteral("(a sound begins)"));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    std::printf("%.1f s recorded\n", seconds(rec.size()));
    if (!gaps) {
        for (const auto &[at, what] : events)
            std::printf("%8.3f s  %s\n", seconds(at), qPrintable(what));
        return 0;
    }

    int gapCount = 0, soundsWithGaps = 0;
    qsizetype gapTotal = 0, gapLongest = 0;
    std::vector<qsizetype> starts;
    for (const Onset &onset : onsets)
        starts.push_back(onset.at);
    std::size_t followed = 0;
    qsizetype followedTo = -1;
    const Sound *followedSound = nullptr;
    for (std::size_t n = 0; n < onsets.size(); ++n) {
        const Sound &sound = *onsets[n].sound;
        // A loop's next round, heard as part of the sound followed before.
        if (onsets[n].at < followedTo && &sound == followedSound) continue;
        const Followed f = follow(rec, sound, onsets[n].at, starts);
        followedTo = f.end;
        followedSound = &sound;
        ++followed;
        std::printf("%8.3f s  %-13s heard %6.0f ms of %5.0f ms, %s", seconds(onsets[n].at),
                    qPrintable(sound.name), 1000 * seconds(f.heard), 1000 * seconds(sound.pcm.size() / 2),
                    f.ending);
        for (std::size_t g = 0; g < f.gapAt.size(); ++g) {
            std::printf("%s gap of %.0f ms at %.3f s", g ? "," : ";", 1000 * seconds(f.gapLength[g]),
                        seconds(f.gapAt[g]));
            gapTotal += f.gapLength[g];
            gapLongest = std::max(gapLongest, f.gapLength[g]);
        }
        std::printf("\n");
        gapCount += int(f.gapAt.size());
        soundsWithGaps += f.gapAt.empty() ? 0 : 1;
    }
    std::printf("sounds heard from their start: %zu; gaps inside them: %d in %d sounds, %.0f ms in all, "
                "the longest %.0f ms\n",
                followed, gapCount, soundsWithGaps, 1000 * seconds(gapTotal), 1000 * seconds(gapLongest));
    return 0;
}
