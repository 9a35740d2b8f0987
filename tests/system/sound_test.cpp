#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include "platform/sound/qt_sound.h"
#include "platform/sound/wave.h"
#include "system_env.h"

using tarvos::platform::QtSoundPlayer;
using tarvos::systemtest::env;
using tarvos::systemtest::millisecondsOf;
using tarvos::systemtest::pulseCommand;
using tarvos::systemtest::runTool;
using tarvos::systemtest::SoundServer;
using tarvos::systemtest::startsOf;
using tarvos::systemtest::wholeIn;

namespace {

constexpr int kRate = 44100;   // of the recording
constexpr int kWindowMs = 20;  // the recording is judged in windows of this length
constexpr double kLoud = 1500; // RMS of a window that holds the tone (the tones peak at 12000)
constexpr double kQuiet = 150; // RMS of a silent window

// A mono PCM WAVE image of a sine tone; a swelling one grows from silence to full strength, so that
// none of its stretches looks like another.
QByteArray tone(double hz, int ms, int rate, int bits, bool swelling = false) {
    const int frames = rate * ms / 1000;
    QByteArray samples;
    for (int i = 0; i < frames; ++i) {
        const double v = (swelling ? double(i) / frames : 1.0) * 12000 * std::sin(2 * M_PI * hz * i / rate);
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

// A thread spinning on every core for as long as it lives: a machine under load.
class BusyCores {
public:
    BusyCores() {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                while (!done_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores() {
        done_ = true;
        for (std::thread &t : threads_)
            t.join();
    }

private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

// Where a tone of one pitch is heard in the recording: first and last window, and how many windows.
struct Heard {
    int first = -1;
    int last = -1;
    int windows = 0;
};

// Records the monitor of the null sink while the test plays through the real player.
class SoundOnTheSink : public ::testing::Test {
protected:
    void SetUp() override {
        sink = env("TARVOS_TEST_PULSE_SINK");
        if (sink.isEmpty()) GTEST_SKIP() << "TARVOS_TEST_PULSE_SINK names no PulseAudio null sink to record";
        if (!app) app = std::make_unique<QCoreApplication>(argc, argv);
        startRecording();
    }
    void TearDown() override { stopRecording(); }

    // Records the sink's monitor from now on, in place of what was recorded before.
    void startRecording() {
        stopRecording();
        QStringList arguments = {"--device=" + sink + ".monitor", "--format=s16le", "--rate=44100",
                                 "--channels=1", "--latency-msec=10"};
        if (!server.isEmpty()) arguments << "--server=" + server;
        recorder.start("parec", arguments);
        ASSERT_TRUE(recorder.waitForStarted(5000));
        // The monitor of a running null sink delivers silence at once; wait for it to flow.
        ASSERT_TRUE(waitFor([&] { return recording.size() > kRate / 10 * 2; }, 5000))
            << "the monitor records nothing";
        recording.clear();
    }
    void stopRecording() {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.terminate();
            recorder.waitForFinished(3000);
        }
        recording.clear();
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
    // The windows that hold a tone of so many crossings a window, among windows from to to.
    static Heard heard(const std::vector<Window> &ws, double crossings, std::size_t from = 0,
                       std::size_t to = SIZE_MAX) {
        Heard h;
        for (std::size_t i = from; i < std::min(to, ws.size()); ++i)
            if (ws[i].rms > kLoud && std::abs(ws[i].crossings - crossings) <= 2) {
                if (h.first < 0) h.first = int(i);
                h.last = int(i);
                ++h.windows;
            }
        return h;
    }
    // Holds the sink (and with it its monitor) for ms: the server takes nothing from the player meanwhile.
    void suspendSink(int ms) {
        runTool("pactl", {"suspend-sink", sink, "1"});
        run(ms);
        runTool("pactl", {"suspend-sink", sink, "0"});
    }
    // Stops this whole program, the sound thread with it, for ms: the server's stream runs dry meanwhile.
    void holdUp(int ms) {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QProcess hold;
        hold.start("sh",
                   {"-c", QString("kill -STOP %1 && sleep %2 && kill -CONT %1").arg(pid).arg(ms / 1000.0)});
        ASSERT_TRUE(hold.waitForStarted(5000));
        run(ms + 300);
        if (hold.state() != QProcess::NotRunning) {
            ASSERT_TRUE(hold.waitForFinished(5000));
        }
        EXPECT_TRUE(hold.exitStatus() == QProcess::NormalExit && hold.exitCode() == 0)
            << "the hold-up failed: " << hold.readAllStandardError().toStdString();
    }
    // The indexes of this program's streams on the server.
    QStringList ownStreams() {
        const QStringList serverOption = server.isEmpty() ? QStringList() : QStringList{"--server=" + server};
        const QString list = runTool("pactl", serverOption + QStringList{"list", "sink-inputs"});
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QStringList streams;
        for (const QString &block : list.split("Sink Input #", Qt::SkipEmptyParts))
            if (block.contains("application.process.id = \"" + pid + "\""))
                streams << block.section('\n', 0, 0).trimmed();
        return streams;
    }
    // Ends this program's streams on the server, as the server ends a stream it drops, and waits until
    // they are gone from it; how many it ended.
    int killOwnStreams() {
        const QStringList streams = ownStreams();
        for (const QString &stream : streams) {
            const QString answer = pulseCommand(server, "kill-sink-input " + stream);
            EXPECT_TRUE(answer.trimmed().isEmpty())
                << "kill-sink-input " << stream.toStdString() << ": " << answer.toStdString();
        }
        EXPECT_TRUE(waitFor(
            [&] {
                const QStringList left = ownStreams();
                return std::none_of(streams.begin(), streams.end(),
                                    [&](const QString &stream) { return left.contains(stream); });
            },
            5000))
            << "the streams ended were still on the server";
        return int(streams.size());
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
    QString server; // the server recorded from, when not the one of the environment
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
    // B: 17.6 crossings a window. It was asked for 300 ms after A; each start shifts with the output's
    // latency, which a loaded machine lengthens.
    const Heard b = heard(ws, 18);
    ASSERT_GE(b.first, 0) << "the second sound was not heard";
    EXPECT_GE((b.first - start) * kWindowMs, 120)
        << "A sounded only " << (b.first - start) * kWindowMs << " ms";
    // A, 8.8 crossings a window, up to where B takes over (a loaded machine may leave a short gap).
    const Heard a = heard(ws, 9, std::size_t(start + 2), std::size_t(std::max(start + 2, b.first - 2)));
    EXPECT_GE(a.windows, b.first - 4 - start - 2) << "A was heard in " << a.windows << " windows before B";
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

TEST_F(SoundOnTheSink, EverySoundIsHeardFromItsFirstSampleOnAFreshOrRestingStreamAndRightAfterAnother) {
    const QByteArray first = tone(441, 300, 22050, 16, true), rested = tone(662, 300, 11025, 8, true),
                     next = tone(882, 200, 11025, 8, true), atOnce = tone(550, 200, 22050, 16, true);
    QtSoundPlayer player;
    player.play(first, false); // the first sound of the player, as the game's start sound
    run(1500);
    player.play(rested, false); // after a while of silence, as a game's first reel stop
    run(20);
    player.play(next, false); // as the next reel stops, soon after the first when the game was held up
    run(120);
    player.play(atOnce, false);
    player.play(rested, false); // a click and its landing sound, asked for together
    run(1000);
    for (const auto &[name, wav, times] : {std::tuple{"the first sound", first, 1u},
                                           {"the rested one", rested, 2u},
                                           {"the next one", next, 1u}}) {
        const auto starts = startsOf(tarvos::platform::toOutputPcm(wav), recording);
        EXPECT_EQ(starts.size(), times) << name << " was heard from its start " << millisecondsOf(starts);
    }
}

TEST_F(SoundOnTheSink, OfTwoSoundsAskedForTogetherTheSecondPlaysToItsEnd) {
    // A reel stop asks for its click and its landing sound at once, while the sound before still plays.
    // Whether the second request is already waiting when the first is taken up varies: a few rounds.
    constexpr int kRounds = 3;
    QtSoundPlayer player;
    for (int round = 0; round < kRounds; ++round) {
        player.play(tone(441, 3000, 11025, 8), false);
        run(400);
        player.play(tone(662, 600, 11025, 8), false);
        player.play(tone(882, 600, 11025, 8), false);
        run(1000);
    }
    const auto ws = windows();
    const Heard first = heard(ws, 13);
    const Heard second = heard(ws, 18);
    EXPECT_GE(second.windows * kWindowMs, kRounds * (600 - 3 * kWindowMs))
        << "the second sounds played " << second.windows * kWindowMs << " ms in all";
    EXPECT_LE(first.windows, 2 * kRounds) << "the first sounds played " << first.windows * kWindowMs << " ms";
}

TEST_F(SoundOnTheSink, ALoopIsHeardUntilTheNextSoundThroughLoadAndStalls) {
    QtSoundPlayer player;
    {
        BusyCores busy;
        player.play(tone(441, 300, 11025, 8), true); // a series background: 8-bit, 11025 Hz, looped
        run(1000);
        suspendSink(400);
        run(1000);
        holdUp(300);
        run(1500);
        player.play(tone(882, 600, 11025, 8), false); // the collect sound
        run(1200);
    }
    const auto ws = windows();
    const Heard next = heard(ws, 18);
    ASSERT_GE(next.first, 0) << "the next sound was not heard";
    // (A window at an end of the next sound, half filled, has half its crossings: not counted as loop.)
    const Heard loop = heard(ws, 9, 0, std::size_t(next.first));
    ASSERT_GE(loop.first, 0) << "the loop was not heard";
    // About 4 s of loop (the suspended sink left no trace in the recording, the hold-up a gap of its
    // length, and a loaded machine may add short ones), sounding up to where the next sound takes over.
    const int span = next.first - loop.first;
    EXPECT_GE(span * kWindowMs, 3600);
    EXPECT_GE(loop.windows, span * 8 / 10)
        << "the loop sounded in " << loop.windows << " of " << span << " windows";
    // The next sound's stream takes a moment to be heard after the loop's was dropped; a loop that had
    // died would have been silent for seconds.
    EXPECT_GE(loop.last, next.first - 200 / kWindowMs)
        << "the loop fell silent " << (next.first - loop.last) * kWindowMs << " ms before the next sound";
    EXPECT_EQ(heard(ws, 9, std::size_t(next.first + 1), std::size_t(next.last)).windows, 0)
        << "the loop went on beside the next sound";
}

TEST_F(SoundOnTheSink, AJingleIsHeardForItsWholeLengthThroughLoadAndStalls) {
    QtSoundPlayer player;
    {
        BusyCores busy;
        player.play(tone(441, 2000, 11025, 8), false);
        run(500);
        suspendSink(300);
        run(300);
        holdUp(300);
        run(2000);
    }
    const auto ws = windows();
    const Heard jingle = heard(ws, 9);
    ASSERT_GE(jingle.first, 0) << "the jingle was not heard";
    const int length = jingle.last - jingle.first + 1;
    EXPECT_GE(length * kWindowMs, 2000 - 2 * kWindowMs) << "the jingle ended early";
    EXPECT_GE(jingle.windows * kWindowMs, 2000 * 9 / 10)
        << "the jingle sounded in " << jingle.windows << " windows of " << kWindowMs << " ms";
    for (std::size_t w = std::size_t(jingle.last + 2); w < ws.size(); ++w)
        ASSERT_LT(ws[w].rms, kQuiet) << "still sounding after the jingle, window " << w;
}

TEST_F(SoundOnTheSink, AStreamTheServerEndsIsNoticedTheNextSoundIsHeardAndALoopPlaysOn) {
    const QByteArray once = tone(441, 3000, 11025, 8), next = tone(882, 400, 22050, 16, true),
                     loop = tone(662, 300, 11025, 8, true);
    QtSoundPlayer player;
    player.play(once, false);
    run(600);
    ASSERT_EQ(killOwnStreams(), 1) << "the player's stream is not on the server";
    const qsizetype killed = recording.size();
    run(500);
    player.play(next, false);
    run(1000);
    const auto heardNext = startsOf(tarvos::platform::toOutputPcm(next), recording.mid(killed));
    EXPECT_EQ(heardNext.size(), 1u) << "the next sound was heard from its start "
                                    << millisecondsOf(heardNext);

    // A loop is meant to play until the next sound: it is heard again on a new stream, from its start.
    player.play(loop, true);
    run(1000);
    ASSERT_EQ(killOwnStreams(), 1);
    const qsizetype killedLoop = recording.size();
    run(2000);
    const auto again = startsOf(tarvos::platform::toOutputPcm(loop), recording.mid(killedLoop));
    EXPECT_GE(again.size(), 3u) << "the loop began again " << millisecondsOf(again);
}

// A PulseAudio server of the test's own, with a null sink of the name the other tests record, which the
// test ends and starts again on the same socket; the player reaches it through PULSE_SERVER.
class SoundAcrossAServerRestart : public SoundOnTheSink {
protected:
    void SetUp() override {
        if (env("TARVOS_TEST_PULSE_SINK").isEmpty())
            GTEST_SKIP() << "TARVOS_TEST_PULSE_SINK names no PulseAudio null sink to record";
        sink = own.sink();
        server = own.address();
        hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        previousServer = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", server.toLocal8Bit());
        app = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(own.start());
        startRecording();
    }
    void TearDown() override {
        SoundOnTheSink::TearDown();
        own.end();
        if (hadServer)
            qputenv("PULSE_SERVER", previousServer);
        else
            qunsetenv("PULSE_SERVER");
    }

    SoundServer own;
    bool hadServer = false;
    QByteArray previousServer;
};

TEST_F(SoundAcrossAServerRestart, TheFirstSoundAfterTheServerIsBackIsHeardHoweverManyFailedMeanwhile) {
    QtSoundPlayer player;
    player.play(tone(441, 400, 11025, 8), false);
    run(800);
    EXPECT_GE(heard(windows(), 9).windows, 400 / kWindowMs - 3) << "the first sound was not heard";

    // Gone while a loop plays, and every sound asked for meanwhile finds no server: each request comes
    // back at once, and the game goes on.
    player.play(tone(441, 300, 11025, 8), true);
    run(300);
    stopRecording();
    own.end();
    for (int i = 0; i < 12; ++i) {
        player.play(tone(662, 150, 11025, 8), false);
        run(250);
    }

    ASSERT_TRUE(own.start()) << "the server did not start again";
    startRecording();
    // The first sound asked for once the server is back, a while after its return; then another one.
    run(1000);
    player.play(tone(882, 600, 11025, 8), false);
    run(1500);
    player.play(tone(662, 400, 11025, 8), false);
    run(1000);
    const auto ws = windows();
    const Heard first = heard(ws, 18);
    EXPECT_GE(first.windows, 600 / kWindowMs - 3)
        << "the first sound after the restart sounded in " << first.windows << " windows";
    const Heard second = heard(ws, 13, std::size_t(std::max(first.last, 0)));
    EXPECT_GE(second.windows, 400 / kWindowMs - 3)
        << "the next sound sounded in " << second.windows << " windows";
}

TEST_F(SoundAcrossAServerRestart, ASoundAskedForRightAfterTheServerIsBackIsHeardFromItsStart) {
    QtSoundPlayer player;
    run(300);
    own.end();
    player.play(tone(662, 150, 11025, 8), false);
    run(500);
    ASSERT_TRUE(own.start()) << "the server did not start again";
    startRecording();
    const QByteArray sound = tone(882, 600, 11025, 8, true);
    player.play(sound, false);
    run(2000);
    const auto starts = startsOf(tarvos::platform::toOutputPcm(sound), recording);
    EXPECT_EQ(starts.size(), 1u) << "the sound was heard from its start " << millisecondsOf(starts);
}

TEST_F(SoundAcrossAServerRestart, ALoopStillMeantToPlayIsHeardAgainOnceTheServerIsBack) {
    // A free-spin series' background: nothing else is asked for until the series ends.
    const QByteArray loop = tone(441, 300, 11025, 8, true);
    const QByteArray pcm = tarvos::platform::toOutputPcm(loop);
    QtSoundPlayer player;
    player.play(loop, true);
    run(1000);
    EXPECT_GE(startsOf(pcm, recording).size(), 2u) << "the loop was not heard";
    stopRecording();
    own.end();
    run(1500);
    ASSERT_TRUE(own.start()) << "the server did not start again";
    startRecording();
    run(2500);
    const auto again = startsOf(pcm, recording);
    ASSERT_GE(again.size(), 2u) << "the loop was not heard again: it began " << millisecondsOf(again);
    // From where it is back on, it plays without a gap: each round begins where the one before ends
    // (the first may be found a few milliseconds early, on the silence before its quiet start).
    for (std::size_t n = 1; n < again.size(); ++n)
        EXPECT_NEAR(double(again[n] - again[n - 1]), double(pcm.size() / 2), 200.0)
            << "round " << n << " of the loop began " << millisecondsOf({again[n - 1], again[n]});
}

TEST_F(SoundOnTheSink, PlayOutReturnsOnceTheSoundHasBeenHeardWhole) {
    // Each player is ended as soon as playOut returns, its stream with it, as the game ends its process.
    const QByteArray sound = tone(441, 600, 22050, 16, true);
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        QtSoundPlayer player;
        run(300);
        player.play(sound, false);
        player.playOut();
    }
    run(300);
    const QByteArray pcm = tarvos::platform::toOutputPcm(sound);
    const auto whole = wholeIn(pcm, recording);
    EXPECT_EQ(whole.size(), std::size_t(kRounds))
        << "heard whole " << millisecondsOf(whole) << ", from its start "
        << millisecondsOf(startsOf(pcm, recording));
    if (HasFailure()) {
        QFile out(QDir::temp().filePath("tarvos-play-out.raw"));
        if (out.open(QIODevice::WriteOnly)) out.write(recording);
    }
}

} // namespace
