// The WAV writer and the file replacement under it, on a fake of the file-system calls:
// whatever fails (a full disk, a sync, a rename, a read-only file), an older file stays
// as it was, nothing is left beside it, and the reason is the system's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FakeReplacementCalls.h"
#include "audio/WavFile.h"
#include "util/FileReplacement.h"

using testing::ElementsAre;

namespace {

const std::string target = "music/song.wav";
const std::string older = "older content";

class FileReplacementFailures : public testing::Test {
protected:
    void SetUp() override {
        resetFakeFileSystem();
        fake.files[target] = {older, 0640};
    }

    // A second of music as tindlebay-text writes it (58 + 8 * 44100 bytes).
    bool writeSecond(std::string& error) {
        return writeWavFile(
            FileReplacement(target), [](float* buffer, int frames) { std::fill(buffer, buffer + 2 * frames, 0.5f); },
            renderSampleRate, {512}, error);
    }

    // The files there are, by name.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& [name, file] : fake.files)
            result.push_back(name);
        return result;
    }

    FakeFileSystem& fake = fakeFileSystem();
};

TEST_F(FileReplacementFailures, ReplacesWholeThenPutsTheNewNameOnDisk) {
    std::string error;
    ASSERT_TRUE(writeSecond(error)) << error;
    EXPECT_EQ(fake.files.at(target).bytes.size(), 58u + 8u * 44100u);
    EXPECT_EQ(fake.files.at(target).mode, 0640u) << "the old file's permissions";
    EXPECT_EQ(names(), std::vector<std::string>{target});
    // Data on disk before the rename, the folder after it.
    std::vector<std::string> order;
    for (const std::string& call : fake.calls)
        if (call != "write")
            order.push_back(call);
    EXPECT_THAT(order, ElementsAre("create", "flush", "close", "replace", "syncFolder"));
}

TEST_F(FileReplacementFailures, EachFailureKeepsTheOlderFileAndGivesTheSystemsReason) {
    const struct Case {
        const char* name;
        void (*breakIt)(FakeFileSystem&);
        std::string reason;
        bool renameTried;
    } cases[] = {
        {"a full disk", [](FakeFileSystem& f) { f.spaceLeft = 300000; }, std::strerror(ENOSPC), false},
        {"a disk full from the start", [](FakeFileSystem& f) { f.spaceLeft = 0; }, std::strerror(ENOSPC), false},
        {"a failed sync", [](FakeFileSystem& f) { f.flushError = EIO; }, std::strerror(EIO), false},
        {"a failed close", [](FakeFileSystem& f) { f.closeError = EDQUOT; }, std::strerror(EDQUOT), false},
        // Windows gives its own text (a file held open by a player), not always "denied".
        {"a failed rename", [](FakeFileSystem& f) { f.replaceFailure = "The process cannot access the file"; },
         "The process cannot access the file", true},
        {"no file can be made", [](FakeFileSystem& f) { f.createError = EACCES; }, std::strerror(EACCES), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.breakIt(fake);
        std::string error;
        EXPECT_FALSE(writeSecond(error));
        EXPECT_EQ(error, "cannot write \"" + target + "\": " + c.reason);
        EXPECT_EQ(fake.files.at(target).bytes, older);
        EXPECT_EQ(names(), std::vector<std::string>{target}) << "the temporary file is removed";
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "replace"), c.renameTried ? 1 : 0);
        EXPECT_LE(std::count(fake.calls.begin(), fake.calls.end(), "write"), 3) << "nothing more after a failure";
    }
}

TEST_F(FileReplacementFailures, AReadOnlyFileIsRefusedNotReplaced) {
    fake.files[target].mode = 0444;
    std::string error;
    EXPECT_FALSE(FileReplacement(target).check(error));
    EXPECT_EQ(error, "cannot write \"" + target + "\": the file is read-only");
    error.clear();
    EXPECT_FALSE(writeSecond(error));
    EXPECT_EQ(error, "cannot write \"" + target + "\": the file is read-only");
    EXPECT_EQ(fake.files.at(target).bytes, older);
    EXPECT_TRUE(fake.calls.empty()) << "nothing made beside it";

    // Readable by nobody but writable by its owner is no read-only file.
    fake.files[target].mode = 0200;
    EXPECT_TRUE(writeSecond(error)) << error;
}

TEST_F(FileReplacementFailures, AFolderThatCannotBeSyncedIsReportedThoughTheFileIsInPlace) {
    fake.syncFolderError = EIO;
    std::string error;
    EXPECT_FALSE(writeSecond(error)) << "the new name may not survive a power cut";
    EXPECT_EQ(error, "cannot write \"" + target + "\": " + std::strerror(EIO));
    EXPECT_EQ(fake.files.at(target).bytes.size(), 58u + 8u * 44100u);
    EXPECT_EQ(names(), std::vector<std::string>{target});
}

} // namespace
