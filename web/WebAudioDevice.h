#pragma once

#include <array>
#include <string>

#include "game/StepWriter.h"

class PortAudioCallback;

/// The game's sound in the browser. The music is rendered by the same engine in the
/// page's AudioWorklet (window.TindlebayMusic, web/music/music.js), never on this
/// thread; this side only tells it what to play.
///
/// start() reads the four patch files of synthPatches/ and takes the pitch table the
/// main thread's engine (AudioSingleton::instance()) chose, and opens the page's music
/// with them, so both play the same pitch file. update(), once a frame, sends every
/// cell of the engine's step table that changed since the last call (setCell), so the
/// adventure writes its table exactly as on the desktop. This is the one place that
/// knows which cells changed: the page and its worklet pass on what they are sent. stop() ends the music for
/// good. A page without TindlebayMusic, or a browser without AudioWorklet, gives one
/// line on standard output and a silent game. Main thread only; nothing here waits.
class WebAudioDevice {
public:
    WebAudioDevice() { sent.fill(-1); }
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    /// Opens the page's music; false (with a line on standard output) when the page
    /// has none.
    bool start();
    /// Stops the music for good; nothing when not started.
    void stop();
    /// Sends the cells that changed since the last call. Nothing when not started.
    void update();

    bool isStarted() const { return started; }
    /// The worklet's engine renders at the engine's fixed rate.
    double currentSampleRate() const;

private:
    std::array<int, StepWriter::trackCount * StepWriter::stepCount> sent{};
    bool started = false;
};

/// The desktop's set-up call, for the same call site: the browser has no receiver
/// (the worklet renders) and no host API to choose.
void configureGameDevice(WebAudioDevice& device, PortAudioCallback* receiver, const std::string& audioApi);
