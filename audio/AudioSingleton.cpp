// Stand-in engine: the step table and listener only, until the synthesizers exist.
#include "audio/AudioSingleton.h"

#include "util/FilePath.h"

namespace {
std::string& dataDirectory() {
    static std::string folder;
    return folder;
}
} // namespace

AudioSingleton& AudioSingleton::instance() {
    static AudioSingleton engine;
    return engine;
}

void AudioSingleton::setDataDirectory(const std::string& folder) { dataDirectory() = folder; }

AudioSingleton::AudioSingleton() { clearSteps(); }

void AudioSingleton::process(float*, int) {}

void AudioSingleton::setStep(int track, int stepIndex, int value) {
    if (track < 0 || track >= 8 || stepIndex < 0 || stepIndex >= 16)
        return;
    std::atomic<int>& cell = steps[track][stepIndex];
    cell.store(cell.load(std::memory_order_relaxed) == value ? -1 : value, std::memory_order_relaxed);
}

int AudioSingleton::step(int track, int stepIndex) const {
    if (track < 0 || track >= 8 || stepIndex < 0 || stepIndex >= 16)
        return -1;
    return steps[track][stepIndex].load(std::memory_order_relaxed);
}

void AudioSingleton::clearSteps() {
    for (auto& track : steps)
        for (auto& cell : track)
            cell.store(-1, std::memory_order_relaxed);
}

void AudioSingleton::setCallback(Callback* listener) { callback.store(listener); }
