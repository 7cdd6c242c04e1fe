#include "util/TextIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output goes to a file for one test; what reached the file (not what waits
// in stdio's buffer) is what a player or a pipe would see.
class StdoutToFile : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tindlebay-textio-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        path = pattern;
        std::fflush(stdout);
        saved = dup(1);
        dup2(fd, 1);
        close(fd);
    }
    void TearDown() override {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        unlink(path.c_str());
    }
    std::string path;
    int saved = -1;
};

} // namespace

TEST_F(StdoutToFile, PrintedTextReachesTheOutputAtOnceInOrderWithStdio) {
    textio::printLine("first");
    EXPECT_EQ(fileText(path), "first\n");
    std::printf("%d", 2);
    textio::print(std::string("a\0b", 3));
    EXPECT_EQ(fileText(path), std::string("first\n2a\0b", 10));
    textio::printLine("");
    textio::print("");
    EXPECT_EQ(fileText(path), std::string("first\n2a\0b\n", 11));
}

TEST(TextIO, ReadFileGivesEveryByteOrNothing) {
    char pattern[] = "/tmp/tindlebay-textio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // Line ends, NUL and high bytes as they are, across more than one read's worth.
    std::string bytes = std::string("a\r\nb\0\xff\n", 7);
    while (bytes.size() < 10000)
        bytes += bytes;
    std::ofstream(folder + "/data", std::ios::binary) << bytes;
    std::ofstream(folder + "/empty", std::ios::binary);

    const std::optional<std::string> text = textio::readFile(folder + "/data");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), bytes.size());
    EXPECT_TRUE(*text == bytes) << "the bytes differ";
    EXPECT_EQ(textio::readFile(folder + "/empty"), std::string());
    EXPECT_EQ(textio::readFile(folder + "/missing"), std::nullopt);
    // A folder opens on Linux and reads as nothing.
    EXPECT_EQ(textio::readFile(folder), std::string());
    std::system(("rm -rf '" + folder + "'").c_str());
}
