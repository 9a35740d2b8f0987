// The sound player's handling of its output, on outputs whose state changes the test feeds: what a real
// stream reports when it runs dry, plays out, or fails, and what the one open stream is fed.
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QtEndian>

#include "platform/qt_sound.h"
#include "platform/wave.h"

using tarvos::platform::kOutputSampleRate;
using tarvos::platform::SoundOutput;
using tarvos::platform::SoundWorker;

namespace {

// What the test sees of one output the worker opened.
struct Stream {
    bool open = true;
    QIODevice *source = nullptr;
    SoundOutput *output = nullptr;
    QAudio::Error failOnStart = QAudio::NoError; // reported from inside start(), as a stream that cannot open

    // Reports a change of state, as the device would.
    void report(QAudio::State state, QAudio::Error error) { output->stateChanged(state, error); }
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
    int channels() const override { return 1; }
    void start(QIODevice &source) override {
        stream_->source = &source;
        if (stream_->failOnStart != QAudio::NoError) stateChanged(QAudio::StoppedState, stream_->failOnStart);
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
    QAudio::Error nextFailsOnStart = QAudio::NoError;
    SoundWorker worker{[this]() -> std::unique_ptr<SoundOutput> {
        streams.push_back(std::make_shared<Stream>());
        streams.back()->failOnStart = nextFailsOnStart;
        return std::make_unique<FakeOutput>(streams.back());
    }};
};

TEST_F(SoundWorkerTest, ASoundRunsOnThroughEveryChangeThatIsNotAFailure) {
    // Between the pulls: what a stream reports when the machine or the server held its feed up, when
    // it has taken the whole sound and plays out what it holds, and when it is fed again.
    struct Change {
        QAudio::State state;
        QAudio::Error error;
    };
    const std::vector<Change> changes = {
        {QAudio::IdleState, QAudio::UnderrunError},    {QAudio::ActiveState, QAudio::NoError},
        {QAudio::IdleState, QAudio::NoError},          {QAudio::IdleState, QAudio::UnderrunError},
        {QAudio::StoppedState, QAudio::UnderrunError}, {QAudio::SuspendedState, QAudio::NoError}};
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        constexpr int kLength = 1000;
        worker.play(countingSound(kLength), loop);
        Stream &stream = *streams.back();
        int pulled = 0;
        for (const Change &change : changes) {
            EXPECT_EQ(stream.pull(150), counting(pulled, 150, kLength)) << "after " << pulled << " samples";
            pulled += 150;
            stream.report(change.state, change.error);
            settle();
            ASSERT_TRUE(stream.open) << "the output was dropped at state " << change.state << ", error "
                                     << change.error;
        }
        // The rest of the sound follows where it stopped; a loop starts over without a gap, a sound
        // played once is followed by silence.
        if (loop)
            EXPECT_EQ(stream.pull(kLength), counting(pulled, kLength, kLength));
        else
            EXPECT_EQ(stream.pull(kLength),
                      thenSilence(counting(pulled, kLength - pulled, kLength), kLength));
        EXPECT_EQ(streams.size(), 1u) << "more than one output opened";
    }
}

TEST_F(SoundWorkerTest, AFailedOutputEndsItsSoundAndTheNextSoundGetsANewOne) {
    for (const QAudio::Error error : {QAudio::FatalError, QAudio::IOError, QAudio::OpenError}) {
        for (const bool onStart : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "error " << error << (onStart ? " as it starts" : " while playing"));
            worker.stop(); // so that the sound opens an output of its own
            nextFailsOnStart = onStart ? error : QAudio::NoError;
            worker.play(countingSound(500), true);
            Stream &failed = *streams.back();
            if (!onStart) {
                failed.pull(100);
                failed.report(QAudio::StoppedState, error);
            }
            settle();
            EXPECT_FALSE(failed.open);

            nextFailsOnStart = QAudio::NoError;
            worker.play(countingSound(300), false);
            Stream &next = *streams.back();
            ASSERT_NE(&next, &failed);
            settle();
            EXPECT_TRUE(next.open);
            EXPECT_EQ(next.pull(400), thenSilence(counting(0, 300, 300), 400));
        }
    }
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
    first.report(QAudio::StoppedState, QAudio::IOError); // its end is still pending...
    worker.play(countingSound(200), false);              // ...when the next sound comes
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

} // namespace
