#include "audio/SequencerCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Records every step change with its frame counted from the cursor's start.
struct StepLog : SequencerCursor::Callback {
    std::vector<std::pair<int, long>> changes;
    long bufferStart = 0;
    void stepChanged(int step, int frameOffset) override {
        changes.push_back({step, bufferStart + frameOffset});
    }
};

// Runs the cursor in buffers of the given size and returns the log.
StepLog runFor(long frames, int bufferSize) {
    SequencerCursor cursor;
    StepLog log;
    cursor.setCallback(&log);
    for (long done = 0; done < frames; done += bufferSize) {
        const int count = static_cast<int>(std::min<long>(bufferSize, frames - done));
        log.bufferStart = done;
        cursor.advance(count);
    }
    return log;
}
} // namespace

// The single-precision position gives the loop its own, uneven timing: the first
// change (to step 1) comes at frame 5512, early steps are about 5512 frames long,
// later ones about 5519, and the loop is about 88273 frames, not 88200.
TEST(SequencerCursor, StepTimingFollowsSinglePrecisionPosition) {
    const StepLog log = runFor(3 * 88300, 1000);
    ASSERT_GE(log.changes.size(), 33u);
    EXPECT_EQ(log.changes[0], (std::pair<int, long>{1, 5512}));
    EXPECT_EQ(log.changes[1], (std::pair<int, long>{2, 11024}));
    EXPECT_EQ(log.changes[14], (std::pair<int, long>{15, 82754}));
    EXPECT_EQ(log.changes[15], (std::pair<int, long>{0, 88273}));
    EXPECT_EQ(log.changes[31], (std::pair<int, long>{0, 176546}));
    EXPECT_EQ(log.changes[32].second - log.changes[31].second, 5513); // step 0, second loop

    // Steps 5 to 15 of the first loop are the longer ones.
    for (int i = 5; i < 15; ++i) {
        const long length = log.changes[i].second - log.changes[i - 1].second;
        EXPECT_GE(length, 5518) << "step " << log.changes[i - 1].first;
        EXPECT_LE(length, 5519) << "step " << log.changes[i - 1].first;
    }
    // Every step is reported, in order, wrapping from 15 to 0.
    for (std::size_t i = 0; i < log.changes.size(); ++i)
        EXPECT_EQ(log.changes[i].first, static_cast<int>((i + 1) % 16));
}

TEST(SequencerCursor, BufferSizeDoesNotChangeTiming) {
    const StepLog oneBig = runFor(100000, 100000);
    for (int bufferSize : {1, 64, 441, 5512, 7000}) {
        const StepLog split = runFor(100000, bufferSize);
        EXPECT_EQ(split.changes, oneBig.changes) << "buffers of " << bufferSize;
    }
}

TEST(SequencerCursor, OneBufferReportsEveryStepWithRisingOffsets) {
    SequencerCursor cursor;
    StepLog log;
    cursor.setCallback(&log);
    cursor.advance(20000);
    ASSERT_EQ(log.changes.size(), 3u);
    EXPECT_EQ(log.changes[0], (std::pair<int, long>{1, 5512}));
    EXPECT_EQ(log.changes[1], (std::pair<int, long>{2, 11024}));
    EXPECT_EQ(log.changes[2], (std::pair<int, long>{3, 16536}));
}

TEST(SequencerCursor, EmptyBufferAndMissingListener) {
    SequencerCursor cursor;
    StepLog log;
    cursor.setCallback(&log);
    cursor.advance(0);
    cursor.advance(-5);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_EQ(cursor.currentPosition(), 0.0f);

    // Without a listener the position moves on silently, and the listener set
    // afterwards hears only what comes after.
    cursor.setCallback(nullptr);
    cursor.advance(6000);
    EXPECT_EQ(cursor.currentStep(), 1);
    cursor.setCallback(&log);
    log.bufferStart = 6000;
    cursor.advance(6000);
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], (std::pair<int, long>{2, 11024}));
}

// Two passes of the loop end on the frame before step 0 is entered the second time.
TEST(SequencerCursor, FramesOfPassesEndWhereTheLoopWraps) {
    EXPECT_EQ(SequencerCursor::framesOfPasses(0), 0);
    EXPECT_EQ(SequencerCursor::framesOfPasses(1), 88273);
    const int two = SequencerCursor::framesOfPasses(2);
    StepLog log = runFor(two, 512);
    EXPECT_EQ(std::count(log.changes.begin(), log.changes.end(), std::pair<int, long>{0, 88273}), 1);
    EXPECT_EQ(log.changes.back().first, 15) << "the second pass is whole";
    log = runFor(two + 1, 512);
    EXPECT_EQ(log.changes.back(), (std::pair<int, long>{0, two}));
}
