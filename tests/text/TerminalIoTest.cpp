// The terminal front end's own input and output: lines read from a descriptor, text
// written to one, and a file replaced whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TextTestSupport.h"
#include "tests/ProgramRun.h"
#include "text/DescriptorOutput.h"
#include "util/FileReplacement.h"
#include "text/LineReader.h"

namespace {

/// Every line reader gives until the input ends; fails the test on a wait longer than
/// a few seconds.
std::vector<std::string> readAll(LineReader& reader) {
    // Only waits count against the limit of 50, so any number of lines may arrive; 50 waits of 100
    // ms each give the input about 5 seconds of silence in total.
    std::vector<std::string> lines;
    std::string line;
    for (int waits = 0; waits < 50;) {
        const LineReader::Result result = reader.next(line, 100);
        if (result == LineReader::Result::ended)
            return lines;
        if (result == LineReader::Result::line)
            lines.push_back(line);
        else
            ++waits;
    }
    ADD_FAILURE() << "the input never ended";
    return lines;
}

} // namespace

TEST(LineReader, LinesCutAnywhereByThePipeComeOutWhole) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string longLine(300000, 'x');  // several reads long
    // The cuts fall inside words and inside a long line: "go" and " north\nta" give "go north",
    // and the "ta" left over waits for "ke bass". Only "\n" ends a line, so the "\r" stays in the
    // text and the second "\n" makes an empty line.
    const std::vector<std::string> pieces = {"go", " north\nta", "ke bass\r\n\n", longLine.substr(0, 100000),
                                             longLine.substr(100000) + "\nhello\n", "last without a line break"};
    // The writer needs its own thread: a pipe holds far less than 300000 bytes by default, so
    // writing everything before reading would block for good.
    std::thread writer([&] {
        for (const std::string& piece : pieces) {
            std::size_t done = 0;
            while (done < piece.size()) {
                // write may take only part of a piece, so the loop goes on from done until the
                // whole piece is in the pipe.
                const ssize_t written = write(ends[1], piece.data() + done, piece.size() - done);
                ASSERT_GT(written, 0);
                done += static_cast<std::size_t>(written);
            }
        }
        // Closing the writing end is what ends the input; without it readAll would use up its
        // waits and fail.
        close(ends[1]);
    });
    LineReader reader(ends[0]);
    const std::vector<std::string> lines = readAll(reader);
    writer.join();
    close(ends[0]);
    const std::vector<std::string> expected = {"go north", "take bass\r", "", longLine, "hello",
                                               "last without a line break"};
    EXPECT_EQ(lines, expected);
}

TEST(LineReader, WaitsNoLongerThanAskedAndEndsOnAReadError) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    LineReader open(ends[0]);
    std::string line;
    EXPECT_EQ(open.next(line, 0), LineReader::Result::waiting);
    ASSERT_EQ(write(ends[1], "half", 4), 4);
    EXPECT_EQ(open.next(line, 0), LineReader::Result::waiting) << "no line break yet";
    close(ends[1]);
    // The end of the input turns the unfinished "half" into a line, and only the call after it
    // reports ended.
    EXPECT_EQ(open.next(line, 1000), LineReader::Result::line);
    EXPECT_EQ(line, "half");
    EXPECT_EQ(open.next(line, 0), LineReader::Result::ended);
    close(ends[0]);

    // Reading a descriptor opened for writing only fails at once, and that has to count as the
    // end, not as a reason to keep waiting.
    const int writeOnly = ::open("/dev/null", O_WRONLY);
    LineReader unreadable(writeOnly);
    EXPECT_EQ(unreadable.next(line, 1000), LineReader::Result::ended);
    close(writeOnly);
}

TEST_F(TemporaryFolder, DescriptorOutputWritesInOrderAndKnowsWhereTheLineStands) {
    const int file = open(path("out.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    const std::string longText(20000, 'y');  // more than the buffer holds
    {
        // The inner block destroys out while file is still open, because "tail" is never flushed
        // by hand and has to reach the file before close.
        DescriptorOutput out(file);
        EXPECT_TRUE(out.atLineStart());
        out << "> " << std::flush;
        EXPECT_FALSE(out.atLineStart());
        out.put('\n');
        EXPECT_TRUE(out.atLineStart());
        out << 42 << longText;
        EXPECT_FALSE(out.atLineStart());
        out << std::endl;
        EXPECT_TRUE(out.atLineStart());
        out << "tail";
        EXPECT_TRUE(out.good());
        EXPECT_EQ(out.failure(), 0);
    }
    close(file);
    EXPECT_EQ(readBytes(path("out.txt")), "> \n42" + longText + "\ntail");
}

TEST(DescriptorOutputFailure, AFullDeviceStopsTheStreamWithTheSystemsReason) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    DescriptorOutput out(full);
    // The text is short, so the flush is what forces a write; /dev/full answers each write with
    // ENOSPC.
    out << "You are standing in a room." << std::flush;
    EXPECT_FALSE(out.good());
    EXPECT_EQ(out.failure(), ENOSPC);
    out << std::string(100000, 'z') << std::flush;
    EXPECT_EQ(out.failure(), ENOSPC) << "nothing more is tried";
    close(full);
}

TEST_F(TemporaryFolder, FileReplacementReplacesWholeAndKeepsPermissionsAndLinks) {
    // The inner lambda copies content, since it outlives the reference it was made from. Content
    // needs at least 10 bytes: "0123456789new" goes out as 1, 9 and 3 bytes.
    const auto produce = [](const std::string& content) {
        return [content](const FileReplacement::Sink& sink) {
            // In pieces of every size: small ones gathered, a large one passed through.
            sink(content.data(), 1);
            sink(content.data() + 1, 9);
            sink(content.data() + 10, content.size() - 10);
        };
    };
    const std::string large(1 << 20, 'w');
    std::string error;

    // A new file.
    const FileReplacement fresh(path("new.wav"));
    ASSERT_TRUE(fresh.check(error)) << error;
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{}) << "the check leaves nothing behind";
    ASSERT_TRUE(fresh.write(produce(large), error)) << error;
    // Comparing inside EXPECT_TRUE keeps a megabyte of content out of the failure message.
    EXPECT_TRUE(readBytes(path("new.wav")) == large);

    // An older file keeps its permissions; a link keeps pointing at the new content.
    std::ofstream(path("old.wav")) << "older content, longer than the new one will be";
    // The mode is set outright because the one a new file gets depends on the umask.
    chmod(path("old.wav").c_str(), 0640);
    std::filesystem::create_symlink("old.wav", path("link.wav"));
    ASSERT_TRUE(FileReplacement(path("link.wav")).write(produce("0123456789new"), error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.wav")));
    EXPECT_EQ(readBytes(path("old.wav")), "0123456789new");
    struct stat status {};
    ASSERT_EQ(stat(path("old.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"link.wav", "new.wav", "old.wav"}));

    // What is no regular file (here a named pipe; /dev/null alike) is written into,
    // not replaced by a file of that name.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const FileReplacement pipe(path("pipe"));
    // Nobody has opened the pipe for reading yet, so a check that waited for a reader would hang
    // here.
    ASSERT_TRUE(pipe.check(error)) << error;
    std::string received;
    // The reader runs beside the write because 1 MiB does not fit into the pipe at once; received
    // may be looked at only after the join.
    std::thread reader([&] { received = readBytes(path("pipe")); });
    EXPECT_TRUE(pipe.write(produce(large), error)) << error;
    reader.join();
    EXPECT_TRUE(received == large);
    ASSERT_EQ(stat(path("pipe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    const FileReplacement nowhere(path("no/folder.wav"));
    EXPECT_FALSE(nowhere.check(error));
    EXPECT_EQ(error, "cannot write \"" + path("no/folder.wav") + "\": No such file or directory");
    // Clearing the text proves that write reports the reason itself and does not leave the one
    // from check standing.
    error.clear();
    EXPECT_FALSE(nowhere.write(produce(large), error));
    EXPECT_EQ(error, "cannot write \"" + path("no/folder.wav") + "\": No such file or directory");
}
