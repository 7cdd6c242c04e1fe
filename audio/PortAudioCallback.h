#pragma once

/// Receiver of the buffers that the audio device asks for.
///
/// processAudio runs on the device's own real-time thread for every buffer: it must
/// not allocate, lock, do I/O or wait. Buffers are interleaved 32-bit floats; the
/// device does not clear the output, so the receiver writes every sample.
class PortAudioCallback {
public:
    virtual ~PortAudioCallback() {}
    /// input: inputChannels floats per frame (unused by the game, may be null);
    /// output: outputChannels floats per frame; frameCount may differ per call.
    virtual void processAudio(const float* input, float* output, unsigned long frameCount) = 0;
};
