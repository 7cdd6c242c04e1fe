#pragma once

/// The playback position in the 16-step loop (one step = a sixteenth note at 120 beats
/// per minute, 44100 frames per second), advanced by each buffer's frame count.
///
/// Position and increment are single-precision floats on purpose: the steps are not
/// all equally long (steps 0 to 3 last about 5512 frames, steps 4 to 15 about 5519,
/// so a loop is about 88270 frames), and that is the music's timing.
///
/// Threads: advance (and so the listener) runs on the audio thread; setCallback on
/// the main thread before the device starts. Allocates nothing.
class SequencerCursor {
public:
    /// Told each time the position enters a new step.
    class Callback {
    public:
        virtual ~Callback() {}
        /// step 0 to 15, entered at frame frameOffset (0 to frameCount - 1) of the
        /// buffer being processed.
        virtual void stepChanged(int step, int frameOffset) = 0;
    };

    SequencerCursor() = default;

    /// Listener (not owned); null removes it. The position advances either way.
    void setCallback(Callback* listener) { callback = listener; }

    /// Moves on by frameCount frames, reporting every step entered, in order.
    void advance(int frameCount);

    /// Frames a cursor starting at the top of the loop advances before it enters step
    /// 0 for the passes-th time: the length of that many passes of the loop as the
    /// engine plays it (passes below 1 give 0). About 88270 frames a pass.
    static int framesOfPasses(int passes);

    /// Position in steps, 0 <= position < 16.
    float currentPosition() const { return position; }
    /// The step the position is in (0 to 15).
    int currentStep() const { return static_cast<int>(position); }

private:
    float position = 0.0f;
    float bpm = 120.0f;
    Callback* callback = nullptr;
};
