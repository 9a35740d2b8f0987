// The sound output on a PulseAudio server (or PipeWire's PulseAudio service), through libpulse itself:
// each output is a connection of its own with one playback stream, so an output that lost its server
// is simply dropped, and the next one connects afresh once the server is back.
#include <cstring>
#include <memory>
#include <pulse/pulseaudio.h>

#include "platform/qt_sound.h"
#include "platform/wave.h"

namespace tarvos::platform {

namespace {

// What the stream holds ahead of what is heard: how long the feed may be held up before the stream
// runs dry, and how late at most a new sound starts on a running stream (it follows what the stream
// holds of the sound before).
constexpr int kBufferMs = 100;
// Silence fed after a sound has played out before the stream rests (corked, so neither the server nor
// the game does any work for it). It only keeps a burst of sounds on a running stream.
constexpr int kRestAfterMs = 250;
// Silence ahead of a sound that wakes a resting (or new) stream: the server loses the first 10 ms or so
// that a stream plays after it is uncorked, and they are better silence than the start of the sound.
constexpr int kWakeLeadMs = 30;

constexpr std::size_t bytesFor(int ms) {
    return std::size_t(kOutputSampleRate) * 2 * std::size_t(ms) / 1000;
}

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
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY && corked_) {
            // A resting stream holds only the silence after the last sound: it is dropped, and the
            // server asks for the new sound at once. A running stream is not flushed: the server would
            // take back what it has already mixed of it, and under load the start of the new sound was
            // then lost now and then (a reel stop's click in 1 of 10 recorded first games); behind at
            // most kBufferMs of the sound before, the new one is heard whole.
            unref(pa_stream_flush(stream_, nullptr, nullptr));
            lead_ = bytesFor(kWakeLeadMs);
        }
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) restIfDone();
        pa_threaded_mainloop_unlock(loop_);
    }

private:
    static void unref(pa_operation *operation) {
        if (operation) pa_operation_unref(operation);
    }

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
        attributes.tlength = std::uint32_t(bytesFor(kBufferMs));
        // Played once the stream holds that much again after running dry, so a sound the machine held
        // up goes on where it was rather than with a hole in it.
        attributes.prebuf = std::uint32_t(-1);
        attributes.minreq = std::uint32_t(-1);
        attributes.fragsize = std::uint32_t(-1);
        // Resting until there is a sound to play.
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) fail();
    }

    static void streamChanged(pa_stream *stream, void *self) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<PulseOutput *>(self)->fail();
    }

    static void writable(pa_stream *stream, std::size_t bytes, void *self) {
        auto *output = static_cast<PulseOutput *>(self);
        while (bytes > 0) {
            void *data = nullptr;
            std::size_t n = bytes;
            if (pa_stream_begin_write(stream, &data, &n) < 0 || !data || n == 0) break;
            n -= n % 2;
            const std::size_t lead = std::min(n, output->lead_);
            std::memset(data, 0, lead);
            output->lead_ -= lead;
            output->source_->read(static_cast<char *>(data) + lead, qint64(n - lead));
            if (pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
            bytes -= std::min(bytes, n);
        }
        output->restIfDone();
    }

    // Corks the stream once the last sound has played out and a while of silence after it, and uncorks
    // it for a new sound.
    void restIfDone() {
        const bool rest = source_->silenceRead() >= qint64(bytesFor(kBufferMs + kRestAfterMs));
        if (rest == corked_) return;
        corked_ = rest;
        unref(pa_stream_cork(stream_, rest ? 1 : 0, nullptr, nullptr));
    }

    pa_threaded_mainloop *loop_;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    PcmSource *source_ = nullptr;
    bool running_ = false;                     // the loop's thread runs
    bool corked_ = true;                       // the stream rests (it starts so)
    bool reported_ = false;                    // the failure was told
    std::size_t lead_ = bytesFor(kWakeLeadMs); // silence still to go ahead of the sound
};

} // namespace

SoundOutputFactory defaultSoundOutputs() {
    return [] { return std::make_unique<PulseOutput>(); };
}

} // namespace tarvos::platform
