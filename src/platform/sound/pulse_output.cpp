// The sound output through libpulse itself: each output is a connection of its own with one playback
// stream, so an output that lost its server is simply dropped, and the next one connects afresh once the
// server is back.
//
// The server holds up to two seconds of the sound ahead of what is heard, so a feeding thread that the
// machine holds up does not leave a gap in it; a new sound is written a few milliseconds past the
// server's read index, where it takes the place of all that the stream held from there on, so it is
// heard after no more than the sink's own latency and those milliseconds, from its first sample.
#include "platform/sound/pulse_output.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <pulse/pulseaudio.h>
#include <thread>
#include <vector>

#include "platform/sound/wave.h"

namespace tarvos::platform {

namespace {

// What the stream holds ahead of what is heard: how long the feed may be held up before the stream
// runs dry.
constexpr int kAheadMs = 2000;
// What the sink mixes ahead of what is heard: how late at most what is written at the server's read
// index is heard. The server asks the sink for the stream's length less twice its request size.
constexpr int kSinkLatencyMs = 40;
// Silence heard after a sound has played out before the stream rests (corked, so neither the server
// nor the game does any work for it). It only keeps a burst of sounds on a running stream.
constexpr int kRestAfterMs = 250;
// How far past the server's read index a new sound goes, and the silence ahead of the first sound of a
// new stream: the server loses the first 10 ms or so that a stream plays after it is uncorked, and they
// are better silence than the start of the sound.
constexpr int kWakeLeadMs = 30;
// Added to the time a sound still takes to be heard, for the way from the server to the ear.
constexpr int kHeardMarginMs = 10;

constexpr std::size_t bytesFor(int ms) {
    return std::size_t(kOutputSampleRate) * 2 * std::size_t(ms) / 1000;
}

constexpr std::int64_t kBytesPerSecond = std::int64_t(kOutputSampleRate) * 2;

class PulseOutput final : public SoundOutput {
public:
    PulseOutput() : loop_(pa_threaded_mainloop_new()) {}
    ~PulseOutput() override {
        if (!loop_) return;
        if (running_) {
            pa_threaded_mainloop_lock(loop_);
            failed = nullptr; // a failure while going is no news for anyone
            pa_threaded_mainloop_unlock(loop_);
            pa_threaded_mainloop_stop(loop_);
        }
        // The loop's thread has ended: nothing calls back any more.
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
    }

    void start(PcmSource &source) override {
        source_ = &source;
        if (!loop_) return fail();
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tarvos");
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Tarvos", properties);
        pa_proplist_free(properties);
        if (!context_) return fail();
        pa_context_set_state_callback(context_, &PulseOutput::contextChanged, this);
        // Never starts a server of its own; with none to reach the connection fails (at once, or soon
        // from the loop) and the output is given up.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail();
        if (pa_threaded_mainloop_start(loop_) < 0) return fail();
        running_ = true;
    }

    void replaceSound(const std::function<void()> &change) override {
        if (!running_) return change();
        pa_threaded_mainloop_lock(loop_);
        change();
        if (ready()) {
            // As much as the stream holds at most, so nothing of the sound before is left behind it. The
            // server mixes on from its read index at once: neither a gap nor a take-back of what the
            // sink has mixed already, which lost the start of a click now and then under load.
            //
            // The sound goes the wake lead past the read index whether the stream rests or runs: what a
            // resting stream holds there is silence, lost while it wakes; on a running one the sound
            // before plays on for as long. So every sound is heard as long after it is asked for as any
            // other, and of two reel stops 30 ms apart the first is heard from its start; written at the
            // read index, the second would cut off the first while that is still behind its lead.
            write(ahead_, PA_SEEK_RELATIVE_ON_READ, bytesFor(kWakeLeadMs));
            restIfDone();
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    std::optional<int> untilHeard(int timeoutMs) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!running_) return std::nullopt;
        for (;;) {
            pa_threaded_mainloop_lock(loop_);
            if (reported_) {
                pa_threaded_mainloop_unlock(loop_);
                return std::nullopt;
            }
            if (ready()) {
                const qint64 left = source_->soundLeft();
                // No sound, or one that has played out and rested: nothing to wait for. A loop never
                // ends.
                if (source_->silenceRead() == kNoSound || (corked_ && left == 0)) {
                    pa_threaded_mainloop_unlock(loop_);
                    return 0;
                }
                if (left < 0) {
                    pa_threaded_mainloop_unlock(loop_);
                    return std::nullopt;
                }
                {
                    const std::lock_guard<std::mutex> lock(answerMutex_);
                    answered_ = false;
                }
                unref(pa_stream_update_timing_info(stream_, &PulseOutput::timed, this));
                pa_threaded_mainloop_unlock(loop_);
                std::unique_lock<std::mutex> lock(answerMutex_);
                if (!answerReady_.wait_until(lock, deadline, [this] { return answered_; }))
                    return std::nullopt;
                return answer_;
            }
            pa_threaded_mainloop_unlock(loop_);
            // Still connecting: the sound starts once the stream is there.
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    static constexpr qint64 kNoSound = std::numeric_limits<qint64>::max();

    static void unref(pa_operation *operation) {
        if (operation) pa_operation_unref(operation);
    }

    bool ready() const { return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY; }

    // On the loop's thread, as everything below.
    void fail() {
        if (reported_) return;
        reported_ = true;
        if (failed) failed();
    }

    static void contextChanged(pa_context *context, void *self) {
        auto *output = static_cast<PulseOutput *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            output->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            output->fail();
            break;
        default:
            break;
        }
    }

    void openStream() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, std::uint32_t(kOutputSampleRate), 1};
        stream_ = pa_stream_new(context_, "sound", &spec, nullptr);
        if (!stream_) return fail();
        pa_stream_set_state_callback(stream_, &PulseOutput::streamChanged, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::writable, this);
        pa_buffer_attr attributes;
        attributes.maxlength = std::uint32_t(-1);
        attributes.tlength = std::uint32_t(bytesFor(kAheadMs));
        // Played once the stream holds that much again after running dry, so a sound the machine held
        // up goes on where it was rather than with a hole in it.
        attributes.prebuf = std::uint32_t(-1);
        attributes.minreq = std::uint32_t(bytesFor((kAheadMs - kSinkLatencyMs) / 2));
        attributes.fragsize = std::uint32_t(-1);
        // Resting until there is a sound to play. The latency is not adjusted: the sink's follows from
        // the request size, and the stream holds all of its length.
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) fail();
    }

    static void streamChanged(pa_stream *stream, void *self) {
        auto *output = static_cast<PulseOutput *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // What the server granted.
            if (const pa_buffer_attr *granted = pa_stream_get_buffer_attr(stream);
                granted && granted->tlength > 0)
                output->ahead_ = granted->tlength - granted->tlength % 2;
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            output->fail();
            break;
        default:
            break;
        }
    }

    static void writable(pa_stream *, std::size_t bytes, void *self) {
        auto *output = static_cast<PulseOutput *>(self);
        output->write(bytes, PA_SEEK_RELATIVE);
        output->restIfDone();
    }

    // Writes n bytes from the source (behind what is left of the wake lead), offset bytes past the write
    // index or, with PA_SEEK_RELATIVE_ON_READ, past the read index.
    void write(std::size_t n, pa_seek_mode_t seek, std::size_t offset = 0) {
        n -= n % 2;
        if (n == 0) return;
        buffer_.resize(n);
        const std::size_t lead = std::min(n, lead_);
        std::memset(buffer_.data(), 0, lead);
        lead_ -= lead;
        source_->read(buffer_.data() + lead, qint64(n - lead));
        // Copied by libpulse into blocks of its own; only the first is placed by seek, the others follow.
        pa_stream_write(stream_, buffer_.data(), n, nullptr, std::int64_t(offset), seek);
    }

    // Corks the stream once the last sound has played out and a while of silence after it has been
    // heard (the stream holds at most ahead_ of the silence read), and uncorks it for a new sound.
    void restIfDone() {
        const bool rest = source_->silenceRead() >= qint64(ahead_ + bytesFor(kRestAfterMs));
        if (rest == corked_) return;
        corked_ = rest;
        unref(pa_stream_cork(stream_, rest ? 1 : 0, nullptr, nullptr));
    }

    // The server's answer to untilHeard's question: where it reads, how long its sink takes to play what
    // it has mixed, and where the stream's writes end. The sound ends before the silence read after it,
    // or after what is left of it (and of the lead ahead of it) to write.
    static void timed(pa_stream *stream, int success, void *self) {
        auto *output = static_cast<PulseOutput *>(self);
        std::optional<int> answer;
        const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        const qint64 left = output->source_->soundLeft();
        const qint64 silence = output->source_->silenceRead();
        if (silence == kNoSound) {
            answer = 0;
        } else if (timing && !timing->write_index_corrupt && !timing->read_index_corrupt && left >= 0) {
            const std::int64_t end = timing->write_index - silence + left + std::int64_t(output->lead_);
            const std::int64_t heard =
                timing->read_index - std::int64_t(timing->sink_usec) * kBytesPerSecond / 1'000'000;
            const std::int64_t ms = (end - heard) * 1000 / kBytesPerSecond;
            answer = ms > 0 ? int(ms) + kHeardMarginMs : 0;
        }
        const std::lock_guard<std::mutex> lock(output->answerMutex_);
        output->answer_ = answer;
        output->answered_ = true;
        output->answerReady_.notify_all();
    }

    pa_threaded_mainloop *loop_;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    PcmSource *source_ = nullptr;
    bool running_ = false;                     // the loop's thread runs
    bool corked_ = true;                       // the stream rests (it starts so)
    bool reported_ = false;                    // the failure was told
    std::size_t lead_ = bytesFor(kWakeLeadMs); // silence still to go ahead of a new stream's first sound
    std::size_t ahead_ = bytesFor(kAheadMs);   // the stream's length, as the server granted it
    std::vector<char> buffer_;                 // the bytes of a write
    std::mutex answerMutex_;                   // guards the three below, set on the loop's thread
    std::condition_variable answerReady_;
    bool answered_ = false;
    std::optional<int> answer_;
};

} // namespace

SoundOutputFactory pulseOutputs() {
    return [] { return std::make_unique<PulseOutput>(); };
}

} // namespace tarvos::platform
