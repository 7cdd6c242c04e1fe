/*
 * Answers the PortAudio functions the device calls from one static machine description, so tests
 * can script success, failure and hanging without sound hardware. Calls that act on PortAudio or
 * ask about a format are noted in calls first and then give the scripted result; plain lookups of
 * information leave no entry. One mutex guards the call list, and record takes and releases it on
 * its own, so functions that need the lock afterwards take it again. Stop and abort may sleep on
 * the condition variable until releaseHang. A reset must come first, as a fresh machine has no
 * host API.
 */
#include "FakePortAudio.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {
// The fake's side of the threads: what guards the machine, and what stop and abort
// wait for.
struct Sync {
    std::mutex mutex;
    std::condition_variable changed;
    // Stays true until the next reset, so a stop that arrives after releaseHang does not wait at
    // all.
    bool released = false;
} threads;

// Only its address counts: Pa_OpenStream hands it out, and later calls compare against it, so a
// wrong pointer shows up in calls as "bad stream".
int streamToken;

// Call this before taking threads.mutex, never while holding it: the mutex is not recursive.
void record(const std::string& call) {
    std::lock_guard lock(threads.mutex);
    fakePortAudio().calls.push_back(call);
}

// Stop and abort: wait as the real library would.
void waitLikePortAudio() {
    FakePortAudio& fake = fakePortAudio();
    std::unique_lock lock(threads.mutex);
    // The wait gives up the mutex while it sleeps, so other threads can still record and
    // releaseHang can get in.
    if (fake.hangs)
        threads.changed.wait(lock, [] { return threads.released; });
}
} // namespace

FakePortAudio& fakePortAudio() {
    static FakePortAudio fake;
    return fake;
}

void resetFakePortAudio() {
    std::lock_guard lock(threads.mutex);
    FakePortAudio& fake = fakePortAudio();
    // Assigned in place, so references taken before the reset stay valid.
    fake = FakePortAudio();
    // The last two numbers are the default input and output: ALSA captures on device 0 and plays
    // on device 1, while OSS exists without any device.
    fake.hostApis = {{1, paALSA, "ALSA", 2, 0, 1}, {1, paOSS, "OSS", 0, paNoDevice, paNoDevice}};
    // The latencies run low input, low output, high input, high output. Playback's 0.0625 occurs
    // nowhere else, so a test can tell which one was used.
    fake.devices = {{2, "capture", 0, 2, 0, 0.01, 0.01, 0.04, 0.04, 44100.0},
                    {2, "playback", 0, 0, 2, 0.01, 0.01, 0.05, 0.0625, 44100.0}};
    // A stop still asleep here would sleep on, so release it and let it finish before a reset.
    threads.released = false;
}

std::vector<std::string> callsSnapshot() {
    std::lock_guard lock(threads.mutex);
    return fakePortAudio().calls;
}

void releaseHang() {
    std::lock_guard lock(threads.mutex);
    threads.released = true;
    threads.changed.notify_all();
}

void addJackServer(FakePortAudio& fake, double rate) {
    const PaHostApiIndex index = static_cast<PaHostApiIndex>(fake.hostApis.size());
    fake.hostApis.push_back({1, paJACK, "JACK Audio Connection Kit", 1, paNoDevice, 2});
    // Back to the first two devices, so the new one lands at index 2, the default output named
    // above, even when a server is added a second time.
    fake.devices.resize(2);
    fake.devices.push_back({2, "system", index, 0, 2, 0.005, 0.005, 0.005, 0.005, rate});
    fake.formatResult = [rate](double asked) { return asked == rate ? paFormatIsSupported : paInvalidSampleRate; };
}

extern "C" {

PaError Pa_Initialize(void) {
    record("Pa_Initialize");
    FakePortAudio& fake = fakePortAudio();
    std::lock_guard lock(threads.mutex);
    ++fake.initializeCount;
    // The hook runs with the mutex held, so it must not call anything that locks, such as
    // callsSnapshot. The result is read after it, so the hook can change that too.
    if (fake.onInitialize)
        fake.onInitialize(fake, fake.initializeCount);
    return fake.initializeResult;
}

PaError Pa_Terminate(void) {
    record("Pa_Terminate");
    return paNoError;
}

PaHostApiIndex Pa_GetDefaultHostApi(void) {
    // With no host API the index is negative, for which Pa_GetHostApiInfo gives null.
    return fakePortAudio().hostApis.empty() ? paNoDevice : fakePortAudio().defaultHostApi;
}

PaHostApiIndex Pa_HostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
    FakePortAudio& fake = fakePortAudio();
    record("Pa_HostApiTypeIdToHostApiIndex " + std::to_string(type));
    for (std::size_t i = 0; i < fake.hostApis.size(); ++i)
        if (fake.hostApis[i].type == type)
            return static_cast<PaHostApiIndex>(i);
    return paHostApiNotFound;
}

const PaHostApiInfo* Pa_GetHostApiInfo(PaHostApiIndex index) {
    FakePortAudio& fake = fakePortAudio();
    if (index < 0 || index >= static_cast<PaHostApiIndex>(fake.hostApis.size()))
        return nullptr;
    // Points into the machine's own vector: changing hostApis may leave it dangling.
    return &fake.hostApis[index];
}

const PaDeviceInfo* Pa_GetDeviceInfo(PaDeviceIndex device) {
    FakePortAudio& fake = fakePortAudio();
    if (device < 0 || device >= static_cast<PaDeviceIndex>(fake.devices.size()))
        return nullptr;
    return &fake.devices[device];
}

PaError Pa_IsFormatSupported(const PaStreamParameters* input, const PaStreamParameters*, double rate) {
    FakePortAudio& fake = fakePortAudio();
    // Cut to a whole number so the entry ends in 44100 and not 44100.000000.
    record("Pa_IsFormatSupported " + std::to_string(static_cast<int>(rate)) + (input ? " with input" : ""));
    return fake.formatResult(rate);
}

PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                      double rate, unsigned long framesPerBuffer, PaStreamFlags flags, PaStreamCallback* callback,
                      void* userData) {
    FakePortAudio& fake = fakePortAudio();
    record("Pa_OpenStream");
    std::lock_guard lock(threads.mutex);
    fake.openedWithInput = input != nullptr;
    fake.openedWithOutput = output != nullptr;
    // Copied, since the caller's struct need not outlive the call. A null side keeps the copy from
    // an earlier open, so check openedWithInput before reading input.
    if (input)
        fake.input = *input;
    if (output)
        fake.output = *output;
    fake.openRate = rate;
    fake.framesPerBuffer = framesPerBuffer;
    fake.flags = flags;
    fake.callback = callback;
    fake.userData = userData;
    if (fake.openResult != paNoError)
        return fake.openResult;
    *stream = &streamToken;
    return paNoError;
}

PaError Pa_StartStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_StartStream" : "Pa_StartStream bad stream");
    return fakePortAudio().startResult;
}

PaError Pa_StopStream(PaStream* stream) {
    // Recorded before the wait, so a test can see a stop that is still hanging.
    record(stream == &streamToken ? "Pa_StopStream" : "Pa_StopStream bad stream");
    waitLikePortAudio();
    return paNoError;
}

PaError Pa_AbortStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_AbortStream" : "Pa_AbortStream bad stream");
    waitLikePortAudio();
    return paNoError;
}

PaError Pa_CloseStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_CloseStream" : "Pa_CloseStream bad stream");
    return paNoError;
}

PaError Pa_IsStreamActive(PaStream* stream) {
    FakePortAudio& fake = fakePortAudio();
    std::lock_guard lock(threads.mutex);
    return stream == &streamToken ? fake.activeResult : paBadStreamPtr;
}

} // extern "C"
