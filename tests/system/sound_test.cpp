#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include "platform/qt_sound.h"
#include "system_env.h"

using tarvos::platform::QtSoundPlayer;
using tarvos::systemtest::env;

namespace {

constexpr int kRate = 44100;   // of the recording
constexpr int kWindowMs = 20;  // the recording is judged in windows of this length
constexpr double kLoud = 1500; // RMS of a window that holds the tone (the tones peak at 12000)
constexpr double kQuiet = 150; // RMS of a silent window

// A mono PCM WAVE image of a sine tone.
QByteArray tone(double hz, int ms, int rate, int bits) {
    const int frames = rate * ms / 1000;
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double v = 12000 * std::sin(2 * M_PI * hz * i / rate);
        if (bits == 8) {
            samples += char(std::lround(128 + v / 256));
        } else {
            char b[2];
            qToLittleEndian(std::int16_t(std::lround(v)), b);
            samples += QByteArray(b, 2);
        }
    }
    auto le32 = [](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    auto le16 = [](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    const int align = bits / 8;
    const QByteArray fmt = le16(1) + le16(1) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
    const QByteArray body = "WAVE" + ("fmt " + le32(16) + fmt) + ("data" + le32(samples.size()) + samples);
    return "RIFF" + le32(body.size()) + body;
}

struct Window {
    double rms;
    int crossings; // upward zero crossings: the tone's frequency times the window's length
};

// Records the monitor of the null sink while the test plays through the real player.
class SoundOnTheSink : public ::testing::Test {
protected:
    void SetUp() override {
        sink = env("TARVOS_TEST_PULSE_SINK");
        if (sink.isEmpty()) GTEST_SKIP() << "TARVOS_TEST_PULSE_SINK names no PulseAudio null sink to record";
        app = std::make_unique<QCoreApplication>(argc, argv);
        recorder.start("parec", {"--device=" + sink + ".monitor", "--format=s16le", "--rate=44100",
                                 "--channels=1", "--latency-msec=10"});
        ASSERT_TRUE(recorder.waitForStarted(5000));
        // The monitor of a running null sink delivers silence at once; wait for it to flow.
        ASSERT_TRUE(waitFor([&] { return recording.size() > kRate / 10 * 2; }, 5000))
            << "the monitor records nothing";
        recording.clear();
    }
    void TearDown() override {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.terminate();
            recorder.waitForFinished(3000);
        }
    }

    template <typename Done> bool waitFor(Done done, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs)
            run(10);
        return done();
    }
    // Lets the event loop run (and collects the recording) for ms.
    void run(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            recorder.waitForReadyRead(5);
            recording += recorder.readAllStandardOutput();
        }
    }

    std::vector<Window> windows() const {
        std::vector<Window> out;
        const int perWindow = kRate * kWindowMs / 1000;
        const auto *s = reinterpret_cast<const char *>(recording.constData());
        const qsizetype samples = recording.size() / 2;
        for (qsizetype w = 0; (w + 1) * perWindow <= samples; ++w) {
            double sum = 0;
            int crossings = 0;
            int previous = 0;
            for (int i = 0; i < perWindow; ++i) {
                const int v = qFromLittleEndian<std::int16_t>(s + 2 * (w * perWindow + i));
                sum += double(v) * v;
                if (i > 0 && previous < 0 && v >= 0) ++crossings;
                previous = v;
            }
            out.push_back({std::sqrt(sum / perWindow), crossings});
        }
        return out;
    }
    // Index of the first loud window, -1 when all is quiet.
    static int firstLoud(const std::vector<Window> &ws) {
        for (std::size_t i = 0; i < ws.size(); ++i)
            if (ws[i].rms > kLoud) return int(i);
        return -1;
    }

    int argc = 1;
    char name[8] = "tarvos";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    QString sink;
    QProcess recorder;
    QByteArray recording;
};

TEST_F(SoundOnTheSink, ASecondSoundCutsTheFirstOffAndSilenceFollowsIt) {
    QtSoundPlayer player;
    player.play(tone(441, 3000, 22050, 16), false); // long A
    run(300);
    player.play(tone(882, 200, 11025, 8), false); // short B, an octave up, in the other sample format
    run(1500);

    const auto ws = windows();
    const int start = firstLoud(ws);
    ASSERT_GE(start, 0) << "nothing was heard";
    const auto at = [&](int ms) { return ws.at(std::size_t(start + ms / kWindowMs)); };
    // A: 441 Hz is 8.8 crossings a window.
    for (int ms = 40; ms <= 200; ms += kWindowMs) {
        EXPECT_GT(at(ms).rms, kLoud) << "A at " << ms << " ms";
        EXPECT_NEAR(at(ms).crossings, 9, 1.5) << "A at " << ms << " ms";
    }
    // B follows A (its start shifts with the output's latency): 17.6 crossings a window.
    bool heardB = false;
    for (int ms = 260; ms <= 600; ms += kWindowMs)
        heardB |= at(ms).rms > kLoud && std::abs(at(ms).crossings - 18) <= 2;
    EXPECT_TRUE(heardB) << "the second sound was not heard";
    // A would sound for 3 s; after B has ended all is quiet.
    for (int ms = 900; start + ms / kWindowMs < int(ws.size()); ms += kWindowMs)
        ASSERT_LT(at(ms).rms, kQuiet) << "still sounding at " << ms << " ms";
}

TEST_F(SoundOnTheSink, ALoopedSoundRepeatsWithoutAGapUntilStopped) {
    QtSoundPlayer player;
    player.play(tone(441, 100, 22050, 16), true); // 100 ms, looped
    run(1000);
    player.stop();
    run(700);

    const auto ws = windows();
    const int start = firstLoud(ws);
    ASSERT_GE(start, 0) << "nothing was heard";
    for (int ms = 0; ms <= 800; ms += kWindowMs)
        ASSERT_GT(ws.at(std::size_t(start + ms / kWindowMs)).rms, kLoud) << "a gap at " << ms << " ms";
    for (std::size_t w = std::size_t(start + 1300 / kWindowMs); w < ws.size(); ++w)
        ASSERT_LT(ws[w].rms, kQuiet) << "still sounding after the stop, window " << w;
}

TEST_F(SoundOnTheSink, AnUnplayableImageIsSilence) {
    QtSoundPlayer player;
    player.play(QByteArray("RIFF\x04\x00\x00\x00WAVE", 12), false);
    player.play(QByteArray(), false);
    run(600);
    EXPECT_EQ(firstLoud(windows()), -1);
}

TEST_F(SoundOnTheSink, EverySoundIsHeardAlsoAfterTheOneBeforeHasPlayedOut) {
    // A game plays a sound, lets it end, and plays the next one a while later, many times over.
    QtSoundPlayer player;
    constexpr int kPlays = 5;
    constexpr int kApartMs = 700;
    for (int i = 0; i < kPlays; ++i) {
        player.play(tone(441, 150, 22050, 16), false);
        run(kApartMs);
    }
    run(300);

    const auto ws = windows();
    const int start = firstLoud(ws);
    ASSERT_GE(start, 0) << "nothing was heard";
    std::string onsets; // where sounds began, for the failure message
    for (std::size_t w = 1; w < ws.size(); ++w)
        if (ws[w].rms > kLoud && ws[w - 1].rms <= kLoud)
            onsets += std::to_string(int(w) * kWindowMs) + " ms ";
    for (int i = 1; i < kPlays; ++i) {
        // Each sound starts about kApartMs after the one before; allow for the output's latency.
        bool heard = false;
        for (int ms = i * kApartMs - 200; ms <= i * kApartMs + 300; ms += kWindowMs) {
            const std::size_t w = std::size_t(start + ms / kWindowMs);
            heard |= w < ws.size() && ws[w].rms > kLoud;
        }
        EXPECT_TRUE(heard) << "sound " << i + 1 << " of " << kPlays << " was not heard; sounds began at "
                           << onsets;
    }
}

} // namespace
