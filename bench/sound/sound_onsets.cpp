// Reads a recording of the game's sound (16-bit mono at 44100 Hz, as parec records the null sink's
// monitor) and prints, in time order, where each built-in sound begins heard from its first sample,
// and where any sound begins after a stretch of silence; a beginning of the second kind without one
// of the first is a sound whose start was lost.
//
// Usage: tarvos-sound-onsets RECORDING
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include "platform/wave.h"
#include "system_env.h"
#include "window/sounds.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvos-sound-onsets RECORDING\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tarvos-sound-onsets: cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray recording = file.readAll();
    std::multimap<qsizetype, QString> events;
    for (int number = tarvos::SoundTable::kFirst; number <= tarvos::SoundTable::kLast; ++number) {
        // sound101 and sound104 are the same sound: told once, as both.
        if (number == 104) continue;
        const QByteArray pcm = tarvos::platform::toOutputPcm(tarvos::SoundTable::readResource(number));
        for (const qsizetype at : tarvos::systemtest::startsOf(pcm, recording))
            events.emplace(at, number == 101 ? QStringLiteral("sound101/104")
                                             : QStringLiteral("sound%1").arg(number));
    }
    // Any sound: a 10 ms window louder than near silence after 50 ms of near silence.
    constexpr qsizetype kWindow = 441;
    const qsizetype samples = recording.size() / 2;
    int quiet = 5;
    for (qsizetype w = 0; (w + 1) * kWindow <= samples; ++w) {
        int peak = 0;
        for (qsizetype i = w * kWindow; i < (w + 1) * kWindow; ++i)
            peak =
                std::max(peak, std::abs(int(qFromLittleEndian<std::int16_t>(recording.constData() + 2 * i))));
        if (peak > 300) {
            if (quiet >= 5) events.emplace(w * kWindow, QStringLiteral("(a sound begins)"));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    std::printf("%.1f s recorded\n", samples / 44100.0);
    for (const auto &[at, what] : events)
        std::printf("%8.3f s  %s\n", at / 44100.0, qPrintable(what));
    return 0;
}
