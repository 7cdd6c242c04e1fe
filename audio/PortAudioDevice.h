#pragma once

#include <portaudio.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "audio/PortAudioCallback.h"

/// The game's only contact with the sound hardware: one PortAudio output stream of
/// 32-bit float samples on a host API chosen by name, forwarding every buffer to a
/// PortAudioCallback. Main thread only; the callback runs on PortAudio's thread.
///
/// Sound that goes away and comes back. A stream can die under the game: its sound
/// server is killed or restarts, its device is unplugged, or PortAudio reports an
/// error. update(), called regularly, notices that (the host API calls the stream
/// inactive, or no buffer was asked for in Timing::stallSeconds), prints
/// "PortAudioDevice Error: Stream stopped." and lets the game run on silently. It then
/// tries, every Timing::retrySeconds on a helper thread, to open the same host API's
/// default output again: the same server come back, or a new default device. When
/// that works it prints "PortAudioDevice: Stream restarted." (after any sample-rate
/// lines of the new start); failed tries print nothing. A start that failed is not
/// retried.
///
/// Stopping never waits unbounded: stop() gives PortAudio at most Timing::stopSeconds,
/// then prints "PortAudioDevice Error: Stream did not stop." and leaves that stream to
/// a helper thread. Until that thread is done, start() fails with the "Could not
/// initialise." line. One device per process: PortAudio itself is process-wide.
///
/// The stream never reaches the receiver directly: its callback goes through a link
/// that the device owns and shares with the helper threads that may still hold a
/// stream. Before stop() gives up on a stream it clears the link's receiver (and waits
/// for a buffer in progress), so the receiver, and the device itself, may be destroyed
/// as soon as stop() returns; a late buffer gets silence. That is final: the device
/// lets go of that link, so a receiver set afterwards never reaches the old stream.
class PortAudioDevice {
public:
    /// Seconds, read on the main thread.
    struct Timing {
        /// No buffer asked for in this long: the stream is dead.
        double stallSeconds = 2.0;
        /// Pause between attempts to open the stream again.
        double retrySeconds = 1.0;
        /// Longest stop() waits for PortAudio to stop and close a stream.
        double stopSeconds = 0.5;
        /// A steady clock in seconds; empty means std::chrono::steady_clock.
        std::function<double()> clock;
    };

    PortAudioDevice();
    ~PortAudioDevice();
    PortAudioDevice(const PortAudioDevice&) = delete;
    PortAudioDevice& operator=(const PortAudioDevice&) = delete;

    /// May be called while started: the next buffer goes to the new receiver.
    void setCallback(PortAudioCallback* receiver);
    void setChannels(int input, int output);
    void setSampleRate(double rate);
    /// "DirectSound", "ASIO", "MME", "ALSA", "JACK", "OSS", "CoreAudio" (and "WASAPI" on
    /// Windows, see hostApiNames); anything else selects DirectSound. A host API that
    /// is not there (DirectSound on Linux, ASIO in our Windows build) falls back to
    /// PortAudio's default one with a line saying so.
    void setAudioApi(const std::string& name);
    /// Takes effect for what follows (tests use short times and their own clock).
    void setTiming(const Timing& timing);
    /// Opens and starts the stream; false (with a line on standard output) on failure.
    bool start();
    /// Stops and closes the stream and shuts PortAudio down; nothing when not started.
    /// Also ends a wait for the sound to come back. Returns within about
    /// Timing::stopSeconds whatever PortAudio does.
    void stop();
    /// Call regularly, e.g. once per frame and at least once a second: notices a dead
    /// stream and brings the sound back. Returns within a few milliseconds; the slow
    /// PortAudio work runs on a helper thread. Does nothing on a device that is not
    /// started. A gap longer than Timing::stallSeconds between two calls is taken for
    /// a held-up process, not a dead stream: the watch starts afresh.
    void update();

    /// True between a successful start and the next stop, also while the sound is away.
    bool isStarted() const { return started; }
    /// True while a stream is open and, as far as the device knows, playing.
    bool isPlaying() const { return started && stream != nullptr; }
    /// The rate the running stream settled on. Any thread.
    double currentSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    PaHostApiTypeId currentHostApiType() const { return hostApiType; }

    /// PortAudio work on a helper thread (defined in the source file).
    struct Job;

    /// What the stream's callback may touch (its user data). Lives as long as the
    /// last holder of a stream that uses it.
    struct Link {
        Link(PortAudioCallback* receiver, int outputChannels) : receiver(receiver), outputChannels(outputChannels) {}
        /// Audio thread: the buffer to the receiver, or silence without one. Lock-free.
        void forward(const float* input, float* output, unsigned long frameCount);
        /// Main thread: no buffer reaches the receiver once this returns.
        void disconnect();

        std::atomic<PortAudioCallback*> receiver;
        std::atomic<int> inside{0};
        const int outputChannels;
    };
    static_assert(std::atomic<PortAudioCallback*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

private:
    double now() const;
    bool streamLooksDead(double time);
    void beginRevival();
    void adoptRevivedStream();
    // Runs PortAudio's stop (or, for a dead stream, abort), close and terminate on a
    // helper thread; gives up waiting after Timing::stopSeconds.
    void closeWithin(PaStream* closing, bool dead);
    // Waits for job within Timing::stopSeconds; false (the job left running) if not.
    bool finishWithin(const std::shared_ptr<Job>& job);
    // After a stop that gave up: no buffer reaches a receiver any more, whatever
    // setCallback is given later.
    void letGoOfLink();

    PaStream* stream = nullptr;
    PortAudioCallback* callback = nullptr;
    int inputChannels = 0;
    int outputChannels = 2;
    // The audio thread reads it (statistics) while a stream that came back settles it.
    std::atomic<double> sampleRate{44100.0};
    // The rate last asked for by setSampleRate: a stream that comes back asks again.
    double requestedRate = 44100.0;
    PaHostApiTypeId hostApiType = paDirectSound;
    bool started = false;

    Timing timing;
    // The host API the running stream was opened on: a stream that comes back uses it.
    PaHostApiTypeId streamApiType = paDirectSound;
    // Buffers asked for by PortAudio so far (all streams), as last seen, and when it
    // last changed.
    unsigned long long callbacksSeen = 0;
    double callbacksChanged = 0.0;
    // When the stream was last watched.
    double lastWatched = 0.0;
    // Bringing the sound back (while started and stream is null), or a stop that ran
    // out of time and still holds PortAudio.
    std::shared_ptr<Job> job;
    // The current streams' user data (made at start).
    std::shared_ptr<Link> link;
};
