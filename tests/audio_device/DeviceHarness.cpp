// The game's sound and nothing else, for tests and measurements on real sound servers:
// the real device with the game's set-up (configureGameDevice), looked after the way
// tindlebay-text does it, and a receiver that counts what it is asked for.
//
// Usage: sound_device_harness API COUNTER_FILE
// The device's lines go to standard output. COUNTER_FILE always holds one line,
// "BUFFERS FRAMES", rewritten in place at least every 100 ms. A line "quit" on standard
// input, the end of input, SIGTERM or SIGINT stop the device and end with status 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "audio/DeviceSettings.h"
#include "audio/PortAudioCallback.h"
#include "audio/PortAudioDevice.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

class CountingFeed : public PortAudioCallback {
public:
    void processAudio(const float*, float* output, unsigned long frameCount) override {
        std::memset(output, 0, frameCount * 2 * sizeof(float));
        buffers.fetch_add(1, std::memory_order_relaxed);
        frames.fetch_add(frameCount, std::memory_order_relaxed);
    }
    std::atomic<unsigned long long> buffers{0};
    std::atomic<unsigned long long> frames{0};
};

void writeCounter(int file, const CountingFeed& feed) {
    char line[64];
    // Fixed width, so a reader never sees a shorter line with old digits behind it.
    const int length = std::snprintf(line, sizeof line, "%20llu %20llu\n", feed.buffers.load(), feed.frames.load());
    if (pwrite(file, line, static_cast<size_t>(length), 0) < 0)
        std::perror("sound_device_harness: counter file");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sound_device_harness API COUNTER_FILE\n";
        return 2;
    }
    const int counter = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (counter < 0) {
        std::perror(argv[2]);
        return 2;
    }
    struct sigaction stop {};
    stop.sa_handler = requestStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    CountingFeed feed;
    PortAudioDevice device;
    configureGameDevice(device, &feed, argv[1]);
    device.start();
    writeCounter(counter, feed);

    std::string pending;
    bool ended = false;
    while (!stopRequested && !ended && pending.find("quit\n") == std::string::npos) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 100);
        device.update();
        writeCounter(counter, feed);
        if (ready > 0) {
            char chunk[256];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got > 0)
                pending.append(chunk, static_cast<size_t>(got));
            else
                ended = true;
        }
    }
    device.stop();
    writeCounter(counter, feed);
    close(counter);
    return 0;
}
