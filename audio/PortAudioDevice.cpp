#include "audio/PortAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "audio/HostApiNames.h"
#include "audio/SoundLibraries.h"

namespace {

const char* nameOfApi(PaHostApiTypeId type) {
    for (const HostApiName& entry : hostApiNames())
        if (entry.type == type)
            return entry.name;
    return "unknown";
}

// Buffers asked for by every stream of the process. The main thread watches it to
// notice a stream whose callbacks stopped coming.
std::atomic<unsigned long long> buffersAsked{0};
static_assert(std::atomic<unsigned long long>::is_always_lock_free);

// Runs on PortAudio's audio thread: a count and the forward, so nothing here can
// allocate, lock or wait.
int streamCallback(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
    buffersAsked.fetch_add(1, std::memory_order_relaxed);
    if (userData)
        static_cast<PortAudioDevice::Link*>(userData)->forward(static_cast<const float*>(input),
                                                                static_cast<float*>(output), frameCount);
    return paContinue;
}

// Parameters for one direction of the stream, or false when the direction is
// wanted but there is no device for it.
bool streamParameters(PaDeviceIndex device, int channels, bool output, PaStreamParameters& parameters) {
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = 0.0;
    parameters.hostApiSpecificStreamInfo = nullptr;
    if (channels < 1)
        return true;
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    // The lowest latency starves or crackles on a busy Linux desktop; background music
    // needs none of it.
    parameters.suggestedLatency = output ? info->defaultHighOutputLatency : info->defaultHighInputLatency;
    return true;
}

// What a stream is opened with.
struct StreamRequest {
    PaHostApiTypeId api;
    // false: a missing host API fails instead of falling back to the default one.
    bool fallBack;
    int inputChannels;
    int outputChannels;
    double rate;
    // The stream's user data; whoever holds the stream keeps it alive.
    PortAudioDevice::Link* link;
};

struct OpenedStream {
    PaStream* stream = nullptr; // null: failed, PortAudio terminated again
    double rate = 0.0;          // the rate settled on
    PaHostApiTypeId api = paDirectSound;
};

// Initialises PortAudio and opens and starts one stream, reporting on out.
OpenedStream openStream(const StreamRequest& request, std::ostream& out) {
    OpenedStream opened;
    opened.rate = request.rate;
    SoundLibraries::silence();
    SoundLibraries::shareMemoryArenas();
    SoundLibraries::noteLoadedLibraries();
    if (Pa_Initialize() != paNoError) {
        out << "PortAudioDevice Error: Could not initialise." << std::endl;
        return opened;
    }

    PaHostApiIndex apiIndex = Pa_HostApiTypeIdToHostApiIndex(request.api);
    const PaHostApiInfo* api = apiIndex < 0 ? nullptr : Pa_GetHostApiInfo(apiIndex);
    if (!api && request.fallBack) {
        // The Windows names (and an empty or unknown name) end up here on Linux.
        apiIndex = Pa_GetDefaultHostApi();
        api = apiIndex < 0 ? nullptr : Pa_GetHostApiInfo(apiIndex);
        if (api)
            out << "PortAudioDevice: " << nameOfApi(request.api) << " not available, using "
                << (api->name ? api->name : "the default") << "." << std::endl;
    }
    if (!api) {
        out << "PortAudioDevice Error: No audio interface available." << std::endl;
        Pa_Terminate();
        return opened;
    }
    opened.api = api->type;

    PaStreamParameters input;
    PaStreamParameters output;
    if (!streamParameters(api->defaultInputDevice, request.inputChannels, false, input)) {
        out << "PortAudioDevice Error: No input device." << std::endl;
        Pa_Terminate();
        return opened;
    }
    if (!streamParameters(api->defaultOutputDevice, request.outputChannels, true, output)) {
        out << "PortAudioDevice Error: No output device." << std::endl;
        Pa_Terminate();
        return opened;
    }

    if (Pa_IsFormatSupported(nullptr, &output, opened.rate) == paInvalidSampleRate) {
        out << "44100Hz samplerate not supported, using 48000Hz." << std::endl;
        opened.rate = 48000.0;
        if (Pa_IsFormatSupported(nullptr, &output, opened.rate) == paInvalidSampleRate)
            out << "48000Hz not supported either?" << std::endl;
    }

    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, request.inputChannels < 1 ? nullptr : &input,
                      request.outputChannels < 1 ? nullptr : &output, opened.rate, paFramesPerBufferUnspecified,
                      paNoFlag, streamCallback, request.link) != paNoError) {
        out << "PortAudioDevice Error: Could not open stream." << std::endl;
        Pa_Terminate();
        return opened;
    }
    if (Pa_StartStream(stream) != paNoError) {
        out << "PortAudioDevice Error: Could not start stream." << std::endl;
        Pa_CloseStream(stream);
        Pa_Terminate();
        return opened;
    }
    opened.stream = stream;
    SoundLibraries::keepLoaded();
    return opened;
}

// Stops (or, for a dead stream, aborts: nothing is left to drain) and closes the stream,
// then shuts PortAudio down. May take long while a sound server is held up: helper
// threads only.
void closeStream(PaStream* stream, bool dead) {
    if (dead)
        Pa_AbortStream(stream);
    else
        Pa_StopStream(stream);
    Pa_CloseStream(stream);
    Pa_Terminate();
}

} // namespace

// Each buffer enters, reads the receiver, and leaves; disconnect clears the receiver
// first and then waits for a buffer still inside. Sequentially consistent order makes
// that enough: a buffer either sees no receiver or is seen inside.
void PortAudioDevice::Link::forward(const float* input, float* output, unsigned long frameCount) {
    inside.fetch_add(1);
    if (PortAudioCallback* current = receiver.load())
        current->processAudio(input, output, frameCount);
    else if (output)
        std::fill_n(output, frameCount * static_cast<unsigned long>(outputChannels), 0.0f);
    inside.fetch_sub(1);
}

void PortAudioDevice::Link::disconnect() {
    receiver.store(nullptr);
    // A buffer being made right now ends within its own length.
    while (inside.load() != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

struct PortAudioDevice::Job {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;     // the device wants the job to end
    bool finished = false; // the job has ended
    // What a revival left for the device: a running stream, its rate and the lines its
    // start printed.
    PaStream* stream = nullptr;
    double rate = 0.0;
    std::string messages;

    // Waits up to seconds for a quit request; true when one came.
    bool waitForQuit(double seconds) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return quit; });
        return quit;
    }
    void requestQuit() {
        std::lock_guard lock(mutex);
        quit = true;
        changed.notify_all();
    }
    void finish() {
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    }
    bool isFinished() {
        std::lock_guard lock(mutex);
        return finished;
    }
};

namespace {

// Brings the sound back on a helper thread: closes the dead stream, then tries to open
// a new one until that works or the device asks it to quit.
void revive(std::shared_ptr<PortAudioDevice::Job> job, PaStream* dead, StreamRequest request, double retrySeconds) {
    closeStream(dead, true);
    for (bool first = true; !job->waitForQuit(0.0); first = false) {
        // A whole start probes every device. The first try goes ahead (a server that was
        // only held up is back by now); later ones take a cheap look first, which keeps
        // a long wait cheap.
        std::ostringstream out;
        const OpenedStream opened = first || SoundLibraries::defaultOutputMayOpen(request.api)
                                        ? openStream(request, out)
                                        : OpenedStream{};
        if (opened.stream) {
            std::unique_lock lock(job->mutex);
            if (!job->quit) {
                job->stream = opened.stream;
                job->rate = opened.rate;
                job->messages = out.str();
                job->finished = true;
                job->changed.notify_all();
                return;
            }
            lock.unlock();
            closeStream(opened.stream, false);
            break;
        }
        if (job->waitForQuit(retrySeconds))
            break;
    }
    job->finish();
}

} // namespace

PortAudioDevice::PortAudioDevice() {}

PortAudioDevice::~PortAudioDevice() {
    stop();
    if (job) {
        // A stop that ran out of time: its thread owns what it needs.
        if (job->isFinished())
            job->thread.join();
        else
            job->thread.detach();
    }
}

void PortAudioDevice::setCallback(PortAudioCallback* receiver) {
    callback = receiver;
    if (link)
        link->receiver.store(receiver);
}

void PortAudioDevice::setChannels(int input, int output) {
    inputChannels = input;
    outputChannels = output;
}

void PortAudioDevice::setSampleRate(double rate) {
    sampleRate = rate;
    requestedRate = rate;
}

void PortAudioDevice::setAudioApi(const std::string& name) {
    hostApiType = paDirectSound;
    // The first exact (case-sensitive) match wins.
    for (const HostApiName& entry : hostApiNames()) {
        if (name == entry.name) {
            hostApiType = entry.type;
            return;
        }
    }
}

void PortAudioDevice::setTiming(const Timing& newTiming) { timing = newTiming; }

double PortAudioDevice::now() const {
    if (timing.clock)
        return timing.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool PortAudioDevice::start() {
    if (started)
        return false;
    if (job) {
        // An earlier stop still waits inside PortAudio; PortAudio is not ours to use.
        if (!job->isFinished()) {
            std::cout << "PortAudioDevice Error: Could not initialise." << std::endl;
            return false;
        }
        job->thread.join();
        job.reset();
    }
    // A fresh link: an old one may still be held by a stream that would not stop.
    link = std::make_shared<Link>(callback, outputChannels);
    const OpenedStream opened =
        openStream({hostApiType, true, inputChannels, outputChannels, sampleRate.load(), link.get()}, std::cout);
    sampleRate = opened.rate;
    if (!opened.stream)
        return false;
    stream = opened.stream;
    streamApiType = opened.api;
    started = true;
    callbacksSeen = buffersAsked.load(std::memory_order_relaxed);
    callbacksChanged = lastWatched = now();
    return true;
}

void PortAudioDevice::stop() {
    if (!started)
        return;
    started = false;
    if (stream) {
        const bool dead = streamLooksDead(now());
        PaStream* closing = stream;
        stream = nullptr;
        closeWithin(closing, dead);
        return;
    }
    // Waiting for the sound to come back: end that, and close what it may have opened.
    if (!job)
        return;
    job->requestQuit();
    if (!finishWithin(job)) {
        // The helper may still open a stream before it sees the request.
        letGoOfLink();
        std::cout << "PortAudioDevice Error: Stream did not stop." << std::endl;
        return;
    }
    job->thread.join();
    PaStream* opened = job->stream;
    job.reset();
    if (opened)
        closeWithin(opened, false);
}

void PortAudioDevice::update() {
    if (!started) {
        if (job && job->isFinished()) {
            job->thread.join();
            job.reset();
        }
        return;
    }
    if (stream) {
        if (streamLooksDead(now()))
            beginRevival();
        return;
    }
    if (job->isFinished())
        adoptRevivedStream();
}

bool PortAudioDevice::streamLooksDead(double time) {
    // Inactive or an error: the server or device is gone, or the stream ended.
    if (Pa_IsStreamActive(stream) != 1)
        return true;
    // A caller held up as long (a stopped process, a long load) watches afresh: the
    // audio thread was held up with it and may not have had its turn yet.
    if (time - lastWatched > timing.stallSeconds)
        callbacksChanged = time;
    lastWatched = time;
    const unsigned long long count = buffersAsked.load(std::memory_order_relaxed);
    if (count != callbacksSeen) {
        callbacksSeen = count;
        callbacksChanged = time;
        return false;
    }
    return time - callbacksChanged > timing.stallSeconds;
}

void PortAudioDevice::beginRevival() {
    std::cout << "PortAudioDevice Error: Stream stopped." << std::endl;
    job = std::make_shared<Job>();
    const StreamRequest request{streamApiType, false, inputChannels, outputChannels, requestedRate, link.get()};
    // The helper holds the link as long as it may hold a stream.
    job->thread = std::thread([revival = job, held = link, dead = stream, request, retry = timing.retrySeconds] {
        revive(revival, dead, request, retry);
    });
    stream = nullptr;
}

void PortAudioDevice::adoptRevivedStream() {
    job->thread.join();
    stream = job->stream;
    sampleRate = job->rate;
    const std::string messages = job->messages;
    job.reset();
    std::cout << messages << "PortAudioDevice: Stream restarted." << std::endl;
    callbacksSeen = buffersAsked.load(std::memory_order_relaxed);
    callbacksChanged = lastWatched = now();
}

void PortAudioDevice::closeWithin(PaStream* closing, bool dead) {
    auto closer = std::make_shared<Job>();
    // The closer holds the link until the stream is closed: a late buffer still finds it.
    closer->thread = std::thread([closer, closing, dead, held = link] {
        closeStream(closing, dead);
        closer->finish();
    });
    if (finishWithin(closer)) {
        closer->thread.join();
        return;
    }
    // The receiver may go away once stop returns: buffers from now on are silence.
    letGoOfLink();
    std::cout << "PortAudioDevice Error: Stream did not stop." << std::endl;
    job = closer;
}

void PortAudioDevice::letGoOfLink() {
    link->disconnect();
    // For good: a later setCallback must not join the hung stream to a new receiver.
    // The helper still holding the stream keeps the link alive; start makes a new one.
    link.reset();
}

bool PortAudioDevice::finishWithin(const std::shared_ptr<Job>& waited) {
    std::unique_lock lock(waited->mutex);
    return waited->changed.wait_for(lock, std::chrono::duration<double>(timing.stopSeconds),
                                    [&waited] { return waited->finished; });
}
