#pragma once

/// The frame loop every drum shares: nothing before the triggered frame, the drum's
/// samples added to both channels after it, and an end in mid-buffer when its level
/// runs out (the rest of the buffer gets nothing). Later buffers start at frame 0.
/// Drum::nextFrame(float&) advances one frame and returns false at the end.
template <class Drum>
void renderDrumFrames(Drum& drum, int& startFrame, float* output, int frameCount) {
    int i = startFrame;
    if (i >= frameCount) {
        startFrame = 0;
        return;
    }
    for (; i < frameCount; ++i) {
        float v;
        if (!drum.nextFrame(v)) {
            drum.trigger(false, 0, false);
            startFrame = 0;
            return;
        }
        output[2 * i] += v;
        output[2 * i + 1] += v;
    }
    startFrame = 0;
}

/// Frames before 0 do not exist in a buffer.
inline int clampStartFrame(int frameOffset) { return frameOffset < 0 ? 0 : frameOffset; }
