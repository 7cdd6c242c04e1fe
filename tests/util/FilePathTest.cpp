/*
 * Checks the path helpers against real files and folders on a Unix system, including the lines
 * they print on standard output. Tests that need files make a TempFolder, which fills itself on
 * request and disappears when the test's scope ends. Output checks start a capture before the call
 * and fetch it afterwards, which also ends that capture. The font folder test changes the
 * environment of the whole process while it runs.
 */
#include "util/FilePath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/tindlebay-path-XXXXXX";
        path = mkdtemp(pattern);
    }
    // The folder is removed when the object goes out of scope, also when an ASSERT leaves the test
    // early.
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const {
        // The unnamed stream is closed at the end of this statement, so the one-byte file is
        // complete before its path is returned.
        std::ofstream(path + "/" + name) << "x";
        return path + "/" + name;
    }
    std::string folder(const std::string& name) const {
        mkdir((path + "/" + name).c_str(), 0700);
        return path + "/" + name;
    }
    std::string path;
};

} // namespace

// An empty path is answered silently, unlike a missing one, which prints the system's error text.
TEST(FilePath, EmptyPathIsNothingAndPrintsNothing) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FilePath::exists(""));
    EXPECT_FALSE(FilePath::isFile(""));
    EXPECT_FALSE(FilePath::isDirectory(""));
    EXPECT_EQ(FilePath::extension(""), "");
    EXPECT_EQ(FilePath::countEntries(""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(FilePath, KindsOfPath) {
    TempFolder temp;
    const std::string file = temp.file("a.txt");
    const std::string folder = temp.folder("sub");
    EXPECT_TRUE(FilePath::exists(file));
    EXPECT_TRUE(FilePath::isFile(file));
    EXPECT_FALSE(FilePath::isDirectory(file));
    EXPECT_TRUE(FilePath::exists(folder));
    EXPECT_FALSE(FilePath::isFile(folder));
    EXPECT_TRUE(FilePath::isDirectory(folder));
}

TEST(FilePath, MissingPathPrintsTheSystemText) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FilePath::isDirectory("/nonexistent/tindlebay/x.cfg"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FilePath::isDirectory() error: No such file or directory\n");

    // extension goes through isDirectory, so it prints the same line.
    testing::internal::CaptureStdout();
    EXPECT_EQ(FilePath::extension("/nonexistent/tindlebay/x.cfg"), "cfg");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No such file"), std::string::npos);
}

TEST(FilePath, Extension) {
    TempFolder temp;
    EXPECT_EQ(FilePath::extension(temp.file("scale.txt")), "txt");
    // The part after the last full stop counts, so "archive.tar.gz" gives "gz".
    EXPECT_EQ(FilePath::extension(temp.file("archive.tar.gz")), "gz");
    // No full stop in the path at all: the whole path comes back, folders included.
    const std::string plain = temp.file("README");
    // The whole path is searched for a full stop, so the comparison makes sense only when the
    // temporary folder's own path has none.
    if (plain.find('.') == std::string::npos) {
        EXPECT_EQ(FilePath::extension(plain), plain);
    }
    // A folder has no extension even when its name looks as if it had one.
    EXPECT_EQ(FilePath::extension(temp.folder("dir.txt")), "");
}

// The separator is added without looking at the parts: an empty folder gives a leading slash, and
// a folder that already ends in one gives two.
TEST(FilePath, JoinInsertsExactlyOneSeparator) {
    EXPECT_EQ(FilePath::join("a", "b"), "a/b");
    EXPECT_EQ(FilePath::join("", "b"), "/b");
    EXPECT_EQ(FilePath::join("a/", "b"), "a//b");
}

TEST(FilePath, CountsAndListsEntries) {
    TempFolder temp;
    // A fresh folder counts 0, so the "." and ".." entries are left out.
    EXPECT_EQ(FilePath::countEntries(temp.path), 0);
    EXPECT_EQ(FilePath::entryAt(temp.path, 0), "");

    temp.file("one.txt");
    temp.file("two.txt");
    temp.folder("sub");
    ASSERT_EQ(FilePath::countEntries(temp.path), 3);

    // Collected in a set because the order in which a folder lists its entries is not fixed. An
    // entry returned twice would leave the set one short and fail the comparison.
    std::set<std::string> listed;
    for (int i = 0; i < 3; ++i)
        listed.insert(FilePath::entryAt(temp.path, i));
    EXPECT_EQ(listed, (std::set<std::string>{temp.path + "/one.txt", temp.path + "/two.txt", temp.path + "/sub"}));
    // With three entries the valid indexes are 0 to 2; either side of that gives an empty string,
    // as does a missing folder. Counting inside a plain file gives 0.
    EXPECT_EQ(FilePath::entryAt(temp.path, 3), "");
    EXPECT_EQ(FilePath::entryAt(temp.path, -1), "");
    EXPECT_EQ(FilePath::entryAt("/nonexistent/tindlebay", 0), "");
    EXPECT_EQ(FilePath::countEntries(temp.path + "/one.txt"), 0);
}

TEST(FilePath, ExecutableDirectoryHoldsThisTest) {
    const std::string folder = FilePath::executableDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    // Ties the test to the name of its own executable: renaming the util_tests program breaks this
    // line.
    EXPECT_TRUE(FilePath::isFile(folder + "/util_tests"));
}

TEST(FilePath, FontFoldersFollowXdg) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(FilePath::systemFontDirectories(),
              (std::vector<std::string>{"/data/player/fonts", "/home/player/.fonts", "/usr/local/share/fonts",
                                        "/usr/share/fonts/truetype"}));
    // Without XDG_DATA_HOME the first folder is derived from HOME instead.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FilePath::systemFontDirectories().front(), "/home/player/.local/share/fonts");
    setenv("HOME", oldHome.c_str(), 1);
}
