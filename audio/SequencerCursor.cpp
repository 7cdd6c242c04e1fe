#include "audio/SequencerCursor.h"

void SequencerCursor::advance(int frameCount) {
    // 16 steps per bar of 4 beats, at a fixed 44100 frames per second.
    const float increment = 16.0f / ((44100.0f / (bpm / 60.0f)) * 4.0f);
    int previous = static_cast<int>(position);
    for (int i = 0; i < frameCount; ++i) {
        position = position + increment;
        if (position >= 16.0f)
            position = position - 16.0f;
        const int current = static_cast<int>(position);
        if (current != previous && callback != nullptr) {
            callback->stepChanged(current, i);
            previous = current;
        }
    }
}

int SequencerCursor::framesOfPasses(int passes) {
    // Counted by the cursor's own float arithmetic: the passes differ by a frame or so.
    struct WrapCounter : Callback {
        int wraps = 0;
        void stepChanged(int step, int) override { wraps += step == 0; }
    } counter;
    SequencerCursor cursor;
    cursor.setCallback(&counter);
    int frames = 0;
    while (counter.wraps < passes) {
        cursor.advance(1);
        ++frames;
    }
    // The frame that entered step 0 belongs to the next pass.
    return passes < 1 ? 0 : frames - 1;
}
