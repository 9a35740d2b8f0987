// The sound player's handling of its output, on outputs whose failures the test reports as a real
// stream would, and what the one open stream is fed; its timers and waits on the virtual clock.
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QtEndian>

#include "platform/sound/qt_sound.h"
#include "platform/sound/wave.h"
#include "support/virtual_clock.h"

using tarvos::platform::kOutputSampleRate;
using tarvos::platform::PcmSource;
using tarvos::platform::SoundOutput;
using tarvos::platform::SoundWorker;

namespace {

// What the test sees of one output the worker opened.
struct Stream {
    bool open = true;
    PcmSource *source = nullptr;
    SoundOutput *output = nullptr;
    bool failOnStart = false;          // reported from inside start(), as a stream that finds no server
    int replaced = 0;                  // sounds handed over while the stream was open
    std::optional<int> untilHeard = 0; // the answer to untilHeard()
    int askedWithin = -1;              // the time untilHeard() was given to answer
    std::function<void()> onAsked;     // runs as untilHeard() is asked, as the server takes its time

    // Reports the stream's failure, as a lost server would.
    void fail() { output->failed(); }
    // Takes up to n samples from the sound, as the device pulls them.
    std::vector<int> pull(int n) {
        QByteArray bytes = source->read(2 * n);
        std::vector<int> out;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(qFromLittleEndian<std::int16_t>(bytes.constData() + i));
        return out;
    }
};

class FakeOutput final : public SoundOutput {
public:
    explicit FakeOutput(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {
        stream_->output = this;
    }
    ~FakeOutput() override { stream_->open = false; }
    void start(PcmSource &source) override {
        stream_->source = &source;
        if (stream_->failOnStart) failed();
    }
    void replaceSound(const std::function<void()> &change) override {
        ++stream_->replaced;
        change();
    }
    std::optional<int> untilHeard(int timeoutMs) override {
        stream_->askedWithin = timeoutMs;
        if (stream_->onAsked) stream_->onAsked();
        return stream_->untilHeard;
    }

private:
    std::shared_ptr<Stream> stream_;
};

// A WAVE image already in the output's form, so its samples reach the output unchanged: 0, 1, 2, ...
QByteArray countingSound(int samples) {
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        char b[2];
        qToLittleEndian(std::int16_t(i), b);
        pcm += QByteArray(b, 2);
    }
    auto le = [](std::uint32_t v, int bytes) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, bytes);
    };
    const QByteArray fmt =
        le(1, 2) + le(1, 2) + le(kOutputSampleRate, 4) + le(kOutputSampleRate * 2, 4) + le(2, 2) + le(16, 2);
    const QByteArray body = "WAVE" + ("fmt " + le(16, 4) + fmt) + ("data" + le(pcm.size(), 4) + pcm);
    return "RIFF" + le(body.size(), 4) + body;
}

std::vector<int> counting(int from, int n, int length) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back((from + i) % length);
    return out;
}

// n samples of sound followed by silence, as a pull of total samples gets them.
std::vector<int> thenSilence(std::vector<int> sound, int total) {
    sound.resize(std::size_t(total), 0);
    return sound;
}

class SoundWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tarvos";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    // Lets the worker's deferred work run.
    static void settle() { QCoreApplication::processEvents(); }

    std::vector<std::shared_ptr<Stream>> streams; // every output opened, in order
    bool nextFailsOnStart = false;
    tarvos::support::VirtualClock clock;
    SoundWorker worker{[this]() -> std::unique_ptr<SoundOutput> {
                           streams.push_back(std::make_shared<Stream>());
                           streams.back()->failOnStart = nextFailsOnStart;
                           return std::make_unique<FakeOutput>(streams.back());
                       },
                       clock};
};

TEST_F(SoundWorkerTest, TheOutputIsOpenBeforeTheFirstSoundAndEverySoundPlaysOnIt) {
    worker.prepare();
    ASSERT_EQ(streams.size(), 1u);
    Stream &stream = *streams.back();
    EXPECT_EQ(stream.pull(100), thenSilence({}, 100)) << "the output opened with a sound";
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        constexpr int kLength = 1000;
        worker.play(countingSound(kLength), loop);
        // Pulled in pieces, as the server asks: the sound goes on where it was; a loop starts over
        // without a gap, a sound played once is followed by silence.
        for (int pulled = 0; pulled < 900; pulled += 150)
            EXPECT_EQ(stream.pull(150), counting(pulled, 150, kLength)) << "after " << pulled << " samples";
        if (loop)
            EXPECT_EQ(stream.pull(kLength), counting(900, kLength, kLength));
        else
            EXPECT_EQ(stream.pull(kLength), thenSilence(counting(900, 100, kLength), kLength));
    }
    worker.prepare();
    settle();
    EXPECT_TRUE(stream.open);
    EXPECT_EQ(stream.replaced, 2) << "a sound was not handed over as a replacement";
    EXPECT_EQ(streams.size(), 1u) << "more than one output opened";
}

TEST(PcmSource, TellsHowMuchSilenceItGaveSinceTheSoundRanOut) {
    // The output rests after a while of silence: nothing of a sound may be left to play then.
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    PcmSource source;
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    char buffer[400];
    EXPECT_EQ(source.silenceRead(), kNone) << "before any sound";
    source.setSound(QByteArray(300, 1), false);
    EXPECT_EQ(source.silenceRead(), 0);
    source.read(buffer, 200);
    EXPECT_EQ(source.silenceRead(), 0) << "while the sound lasts";
    source.read(buffer, 400);
    EXPECT_EQ(source.silenceRead(), 300) << "the rest of a read after the sound ran out";
    source.read(buffer, 400);
    EXPECT_EQ(source.silenceRead(), 700);
    source.setSound(QByteArray(100, 1), true);
    for (int i = 0; i < 5; ++i)
        source.read(buffer, 400);
    EXPECT_EQ(source.silenceRead(), 0) << "a loop never runs out";
    source.silence();
    EXPECT_EQ(source.silenceRead(), kNone) << "a cut leaves nothing to play out";
}

TEST_F(SoundWorkerTest, AFailedOutputEndsItsSoundAndTheNextSoundGetsANewOneHoweverManyFailed) {
    // A server gone for a while: every sound asked for meanwhile finds none, as it starts or a moment
    // later; the first sound once it is back plays from its start on a new output.
    worker.prepare();
    streams.back()->fail();
    settle();
    EXPECT_FALSE(streams.back()->open);
    for (int round = 0; round < 3; ++round) {
        for (const bool onStart : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << (onStart ? ", as it starts" : ", a moment later"));
            nextFailsOnStart = onStart;
            worker.play(countingSound(500), true);
            Stream &failed = *streams.back();
            if (!onStart) {
                failed.pull(100);
                failed.fail();
            }
            settle();
            EXPECT_FALSE(failed.open);
        }
    }
    nextFailsOnStart = false;
    worker.play(countingSound(300), false);
    Stream &next = *streams.back();
    settle();
    EXPECT_TRUE(next.open);
    EXPECT_EQ(next.pull(400), thenSilence(counting(0, 300, 300), 400));
    EXPECT_EQ(streams.size(), 8u);
}

TEST_F(SoundWorkerTest, EachSoundTakesTheOneBeforesPlaceOnTheOpenOutputAtItsNextSamples) {
    // Sounds asked for faster than a new stream could start: each is heard from its first sample on.
    worker.play(countingSound(800), true);
    Stream &stream = *streams.back();
    EXPECT_EQ(stream.pull(100), counting(0, 100, 800));
    worker.play(countingSound(200), false);
    worker.play(countingSound(300), false); // before the output took anything of the one before
    EXPECT_EQ(stream.pull(400), thenSilence(counting(0, 300, 300), 400));
    EXPECT_EQ(stream.pull(50), thenSilence({}, 50)) << "silence between sounds";
    worker.play(countingSound(100), false);
    EXPECT_EQ(stream.pull(60), counting(0, 60, 100));
    worker.play(QByteArray("no WAVE image"), false); // silence, and the end of the one before
    EXPECT_EQ(stream.pull(60), thenSilence({}, 60));
    settle();
    EXPECT_TRUE(stream.open);
    EXPECT_EQ(streams.size(), 1u) << "a sound opened an output of its own";
}

TEST_F(SoundWorkerTest, EachSoundCutsTheOneBeforeOffAndALateFailureOfThatOneLeavesItPlaying) {
    worker.play(countingSound(800), false);
    Stream &first = *streams.back();
    first.pull(100);
    first.fail();                           // its end is still pending...
    worker.play(countingSound(200), false); // ...when the next sound comes
    Stream &second = *streams.back();
    EXPECT_FALSE(first.open) << "two sounds at a time";
    settle();
    ASSERT_TRUE(second.open) << "the failure of the sound before ended this one";
    EXPECT_EQ(second.pull(300), thenSilence(counting(0, 200, 200), 300));

    worker.stop();
    EXPECT_FALSE(second.open);
    worker.play(countingSound(50), false);
    settle();
    EXPECT_TRUE(streams.back()->open);
}

TEST_F(SoundWorkerTest, ALoopWhoseOutputFailedIsTriedOnANewOneUntilOneHoldsAndPlaysFromItsStart) {
    // The server gone 12 s into a free-spin series and back a while later: the series loop is heard
    // again, with no sound asked for.
    constexpr int kEvery = SoundWorker::kReconnectMs;
    worker.play(countingSound(500), true);
    streams.back()->pull(200);
    streams.back()->fail();
    settle();
    ASSERT_FALSE(streams.back()->open);
    clock.advance(kEvery - 1);
    EXPECT_EQ(streams.size(), 1u) << "tried again at once";
    nextFailsOnStart = true; // still gone: each try fails as it starts
    for (int tries = 2; tries <= 4; ++tries) {
        clock.advance(tries == 2 ? 1 : kEvery);
        settle();
        ASSERT_EQ(streams.size(), std::size_t(tries));
        EXPECT_FALSE(streams.back()->open);
    }
    nextFailsOnStart = false; // back
    clock.advance(kEvery);
    settle();
    ASSERT_EQ(streams.size(), 5u);
    Stream &back = *streams.back();
    EXPECT_TRUE(back.open);
    EXPECT_EQ(back.pull(700), counting(0, 700, 500)) << "the loop did not start over";
    clock.advance(10 * kEvery);
    settle();
    EXPECT_EQ(streams.size(), 5u) << "a new output while one holds";
    EXPECT_EQ(clock.activeTimerCount(), 0u);

    // Lost again: the next try comes kEvery later, from whenever the failure was.
    back.fail();
    clock.advance(kEvery / 2);
    settle();
    clock.advance(kEvery);
    settle();
    EXPECT_EQ(streams.size(), 6u);
    EXPECT_TRUE(streams.back()->open);
}

TEST_F(SoundWorkerTest, OnlyALoopStillMeantToPlayIsTriedAgain) {
    struct Case {
        const char *what;
        bool loop;
        std::function<void(SoundWorker &)> meanwhile; // between the failure and the first try
        std::size_t outputs;                          // opened in all, the first included
    };
    const Case cases[] = {
        {"a sound played once", false, [](SoundWorker &) {}, 1},
        {"a loop stopped", true, [](SoundWorker &w) { w.stop(); }, 1},
        {"a loop cut off by a sound asked for, which opens an output of its own", true,
         [](SoundWorker &w) { w.play(countingSound(100), false); }, 2},
        {"a loop cut off by silence", true, [](SoundWorker &w) { w.play(QByteArray(), false); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        streams.clear();
        worker.stop();
        worker.play(countingSound(500), c.loop);
        streams.back()->fail();
        settle();
        c.meanwhile(worker);
        clock.advance(10 * SoundWorker::kReconnectMs);
        settle();
        EXPECT_EQ(streams.size(), c.outputs);
        EXPECT_EQ(clock.activeTimerCount(), 0u);
    }
}

TEST_F(SoundWorkerTest, PlayOutWaitsUntilTheSoundIsHeardButNoLongerThanItsLengthAndTheSlack) {
    constexpr int kSoundMs = 1000;
    constexpr int kBound = kSoundMs + SoundWorker::kPlayOutSlackMs;
    const QByteArray sound = countingSound(kOutputSampleRate * kSoundMs / 1000);
    struct Case {
        const char *what;
        std::optional<int> untilHeard;
        int serverMs; // the time the answer takes
        int waited;
    };
    const Case cases[] = {
        {"as long as is left to hear", 700, 0, 700},
        {"the answer's time counts", 700, 200, 900},
        {"nothing left", 0, 0, 0},
        {"a server that does not answer", std::nullopt, kBound, kBound},
        {"at most the bound", 5000, 0, kBound},
        {"at most the bound, the answer's time included", 5000, 300, kBound},
    };
    worker.prepare();
    Stream &stream = *streams.back();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        worker.play(sound, false);
        stream.untilHeard = c.untilHeard;
        stream.onAsked = [&] { clock.sleep(c.serverMs); };
        const std::int64_t begun = clock.nowMs();
        worker.playOut();
        EXPECT_EQ(clock.nowMs() - begun, c.waited);
        EXPECT_EQ(stream.askedWithin, kBound);
    }
}

TEST_F(SoundWorkerTest, PlayOutReturnsAtOnceWithNothingToHearOrNoOutput) {
    const QByteArray sound = countingSound(kOutputSampleRate);
    struct Case {
        const char *what;
        std::function<void(SoundWorker &, Stream &)> before;
    };
    const Case cases[] = {
        {"nothing played", [](SoundWorker &, Stream &) {}},
        {"a loop", [&](SoundWorker &w, Stream &) { w.play(sound, true); }},
        {"stopped",
         [&](SoundWorker &w, Stream &) {
             w.play(sound, false);
             w.stop();
         }},
        {"silence",
         [&](SoundWorker &w, Stream &) {
             w.play(sound, false);
             w.play(QByteArray(), false);
         }},
        {"the output failed",
         [&](SoundWorker &w, Stream &s) {
             w.play(sound, false);
             s.fail();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        worker.stop();
        worker.prepare();
        Stream &stream = *streams.back();
        stream.untilHeard = 5000;
        c.before(worker, stream);
        const std::int64_t begun = clock.nowMs();
        worker.playOut();
        EXPECT_EQ(clock.nowMs() - begun, 0);
        settle();
    }
    // No sound output on this platform at all.
    SoundWorker silent([]() -> std::unique_ptr<SoundOutput> { return nullptr; }, clock);
    silent.play(sound, false);
    const std::int64_t begun = clock.nowMs();
    silent.playOut();
    EXPECT_EQ(clock.nowMs() - begun, 0);
}

} // namespace
